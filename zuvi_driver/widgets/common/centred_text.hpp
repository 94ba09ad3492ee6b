#pragma once
// A label for a line of plain text centred in the width it gets, wrapping
// when it has to: the loading and failure texts of pages and editors.
class QLabel;

QLabel* centredText(const char* objectName);
