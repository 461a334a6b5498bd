#pragma once

class QLabel;

// Keeps a form's label text readable inside the label's contents rectangle. The labels take
// their fonts from their style sheets, which override any font set on the widget: when
// the text does not fit at the size its style sheet gives, the sheet gets a font size
// added at its end, the largest that fits, one point smaller at a time (one pixel for a
// size in pixels), as the painted panels fit theirs, down to the width floor of the views
// (10 points). A text that does not fit even there keeps that size and shows with the
// middles of its longest words left out (a work order's identifier keeps its beginning and
// its end); the whole text stays on the label in the property named by kLabelWholeText. A
// text that fits keeps the label's style sheet exactly as it was given. Call it after each
// change of the label's text or style sheet.
void FitLabelText(QLabel* label);

// The property of a label that holds its whole text while it shows it shortened.
constexpr char kLabelWholeText[] = "wholeText";
