#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

// A full-screen yes-or-no question with two large picture buttons on a fixed central
// panel. The controller connects the buttons, shows, hides and dims.
class IChoicePromptView : public QWidget
{
public:
    explicit IChoicePromptView(QWidget* parent)
        : QWidget(parent)
    {
    }

    virtual QPushButton* GetAcceptButton() = 0;
    virtual QPushButton* GetRejectButton() = 0;
    // Places the buttons.
    virtual void UpdateChildGeometry() = 0;
    // Replaces the question; shown at the next repaint.
    virtual void SetTitleLabel(QString title) = 0;
};
