// LocalizeForm: captions a window and its controls from the message numbers they carry.
//
// The numbers are kept as the system designed them: the window's and most controls' "Tag"
// property, the "ToolTipText" property of other controls, and a menu item's own caption
// (a QAction or QMenu whose text is "101" at design). Toolbar buttons are QActions with the
// property "ToolbarButton"; their drop-down entries carry a "Tag". A number that has no entry
// leaves its property as designed; nothing is reported.
#pragma once

#include <QString>

class QWidget;

namespace lumora {

// The number a design text stands for: its leading decimal digits (after blanks); 0 when the
// text does not begin with a number.
int DesignNumber(const QString& text);

void LocalizeForm(QWidget* form);

// Captions longer than their controls (a translation longer than the English) are fitted when
// a window is shown: a label, check box or option button grows to the right into free room
// of its container, and what still does not fit takes a smaller font. FitCaptions does it for
// one window; InstallCaptionFitting makes every window of the program do it as it is shown.
void FitCaptions(QWidget* window);
void InstallCaptionFitting();

// The text of a message in the current language, or nothing.
bool LocalText(int number, QString& text);

}  // namespace lumora
