#pragma once
// The scroll area that holds a page's content, or a part of a page that
// scrolls on its own: frameless, its content as wide as the area.
//
// Its vertical scroll bar keeps its room while there is nothing to scroll
// (it then draws nothing), so the content never narrows or widens as it
// grows past the area's height or shrinks back: a choice that adds or
// removes a row moves nothing sideways under the pointer. Content that
// becomes shorter while the page is scrolled to near its end keeps the room
// it gave up below, until the page is scrolled back up or the window
// resized: what shows stays where it stood rather than slide down.
class QScrollArea;

QScrollArea* newPageScrollArea();
