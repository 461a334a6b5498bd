#pragma once

#include "ObservableModel.h"

#include <QString>

// The technician's note that goes with the next measurement.
class INoteManager : public ObservableModel
{
public:
    // The stored note; *valid tells whether it may go into a report (no comma, line feed
    // or carriage return). A null flag logs the fault and gives empty text.
    virtual QString GetNote(bool* valid) = 0;
    // Cuts the caller's text to the longest note, then stores it when it is valid; an
    // invalid text is refused (false) and the stored note stays.
    virtual bool SetNote(QString& note) = 0;
    virtual void ClearNote() = 0;
    virtual ~INoteManager() = default;
};
