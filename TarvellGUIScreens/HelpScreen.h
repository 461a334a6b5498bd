#pragma once

#include "HelpManualScreen.h"

#include <memory>

class Ui_HelpScreen;

// The user manual, page by page, beside the left menu bar, with Back and the way to the
// zoomed page.
class HelpScreen : public HelpManualScreen
{
    Q_OBJECT

public:
    explicit HelpScreen(QWidget* parent);
    ~HelpScreen() override;

    QString ScreenTitle() override;

public slots:
    void on_ZoomInButton_clicked();

private:
    std::unique_ptr<Ui_HelpScreen> m_form;
};
