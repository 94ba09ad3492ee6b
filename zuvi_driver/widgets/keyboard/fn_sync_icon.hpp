#pragma once
// The sync toggle's icon: two arrows chasing each other round a circle,
// struck through while sync is off.
#include <QColor>
#include <QIcon>

QIcon fnSyncIcon(bool on, const QColor& color);
