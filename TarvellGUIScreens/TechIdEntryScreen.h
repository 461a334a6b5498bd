#pragma once

#include "PlainScreen.h"

// The screen of the technician identifier entry; for now it shows only its title.
class TechIdEntryScreen : public PlainScreen
{
    Q_OBJECT

public:
    explicit TechIdEntryScreen(QWidget* parent);
    ~TechIdEntryScreen() override;
};
