#pragma once

#include "PlainScreen.h"

// The screen of the entry of a microwave path target; for now it shows only its title.
class PathInformationEntryScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit PathInformationEntryScreen(QWidget* parent);
    ~PathInformationEntryScreen() override;
};
