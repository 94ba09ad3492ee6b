#pragma once
#include <QList>
#include <QString>
#include <utility>

// (placeholder, value): where a custom text holds the placeholder, e.g.
// "{need}", the value is set in.
using ReplacementPair = std::pair<QString, QString>;
using ReplacementPairs = QList<ReplacementPair>;
