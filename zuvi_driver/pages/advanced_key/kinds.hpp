#pragma once
// How the page shows the four kinds of advanced key: the short label (the
// device's own name for the kind, never translated), the title and the
// explanation from the text table, and an icon.
#include <QIcon>
#include <QString>

#include "l10n/l10n_wrap.hpp"
#include "pages/advanced_key/advanced_key_model.hpp"

namespace advanced_key {

QString shortLabel(Kind kind);
QString title(Kind kind, const AppL10n& l10n);
QString intro(Kind kind, const AppL10n& l10n);
// A lightning bolt (DKS), a tapping finger (MT), arrows both ways (SOCD), a
// switch turned on (TK).
QIcon kindIcon(Kind kind, const QColor& color);
// An object name for the kind's controls: "dks", "modTap", "socd", "toggleKey".
QString kindName(Kind kind);

// The name of an SOCD mode (0 to 4), empty for another value.
QString socdModeName(int mode, const AppL10n& l10n);
QString socdModeDescription(int mode, const AppL10n& l10n);
inline constexpr int kSocdModes = 5;

}  // namespace advanced_key
