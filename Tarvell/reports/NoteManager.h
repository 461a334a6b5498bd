#pragma once

#include "INoteManager.h"
#include "IApplicationSubModel.h"

// The sub-model of the technician's note. So far it takes its place in the start-up and
// the shutdown of the application and holds nothing else.
class NoteManager : public INoteManager, public IApplicationSubModel
{
public:
    NoteManager() = default;
    NoteManager(const NoteManager&) = delete;
    NoteManager& operator=(const NoteManager&) = delete;

    void Shutdown() override;
};
