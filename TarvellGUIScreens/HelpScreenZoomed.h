#pragma once

#include "HelpManualScreen.h"

#include <memory>

class Ui_HelpScreenZoomed;

// The manual's current page at a larger size, with the title bar hidden while it shows;
// zooming out goes back to the help screen on the same page.
class HelpScreenZoomed : public HelpManualScreen
{
    Q_OBJECT

public:
    explicit HelpScreenZoomed(QWidget* parent);
    ~HelpScreenZoomed() override;

    QString ScreenTitle() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::unique_ptr<Ui_HelpScreenZoomed> m_form;
};
