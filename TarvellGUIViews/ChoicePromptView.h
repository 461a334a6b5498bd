#pragma once

#include "IChoicePromptView.h"

// "Delete?", "Exit Job?" and the like over the 800 x 480 screen: Cancel on the left,
// Accept on the right, each word under its button. The question shrinks until its
// word-wrapped height fits the top of the panel.
class ChoicePromptView : public IChoicePromptView
{
    Q_OBJECT

public:
    ChoicePromptView(QWidget* parent, QString title);

    QPushButton* GetAcceptButton() override;
    QPushButton* GetRejectButton() override;
    void UpdateChildGeometry() override;
    void SetTitleLabel(QString title) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* m_acceptButton;
    QPushButton* m_rejectButton;
    const QString m_acceptText;
    const QString m_rejectText;
    QString m_title;
};
