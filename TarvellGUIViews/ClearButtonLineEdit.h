#pragma once

#include <QFont>
#include <QLineEdit>

class QToolButton;

// The single-line entry of every form: a line edit with a small borderless button at its
// right end that empties the field, shown only while the field holds text and can be
// edited.
//
// The field keeps its text clear of the button whatever style sheet it is given (the entry
// controllers replace the whole sheet as an entry turns valid or invalid): the room of the
// button is a text margin, which no style sheet replaces; and a text that would not fit
// beside the button at the size of the field's style is shown at the largest size that
// fits, one step smaller at a time, as the painted panels fit theirs, but never below the
// width floor of the views (10 points): a text longer still scrolls under the cursor as
// in any line edit. The
// smaller size is a rule added at the end of the field's style sheet while it is needed
// (a style sheet's font overrides any other), so the sheet reads as it was given whenever
// the text fits.
class ClearButtonLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit ClearButtonLineEdit(QWidget* parent);

public slots:
    // Shows the button when the text is not empty and the field not read-only, hides it
    // otherwise.
    void UpdateClearButton(const QString& text);

protected:
    // Keeps the button at the right end, vertically centred.
    void resizeEvent(QResizeEvent* event) override;
    // A new style sheet or font is fitted to the text again.
    void changeEvent(QEvent* event) override;

private:
    // Chooses the size at which the text, or the placeholder of an empty field, fits the
    // room left of the button.
    void FitText();

    // A child of the line edit, deleted with it.
    QToolButton* m_clearButton;
    // The style sheet as given, the one shown (the given one, or it with the smaller size)
    // and the font of the given one.
    QString m_givenStyleSheet;
    QString m_shownStyleSheet;
    QFont m_styledFont;
    // Set while the field changes its own style sheet, so that the change is not taken
    // for a new one given.
    bool m_fitting = false;
};
