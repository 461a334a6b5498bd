#pragma once

#include "PlainScreen.h"

// The screen of the live alignment of an antenna or a microwave path; for now it shows
// only its title, which follows the aligner's mode.
class AlignmentScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit AlignmentScreen(QWidget* parent);
    ~AlignmentScreen() override;

    // "Antenna Alignment" in site mode, "Microwave Alignment" in path mode; empty before
    // Construct and in any other mode.
    QString ScreenTitle() override;
};
