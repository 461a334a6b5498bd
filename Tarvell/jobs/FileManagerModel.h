#pragma once

#include "IFileManagerModel.h"
#include "IApplicationSubModel.h"

// The sub-model of the tree of user files. So far it takes its place in the start-up and
// the shutdown of the application and holds nothing else.
class FileManagerModel : public IFileManagerModel, public IApplicationSubModel
{
public:
    FileManagerModel() = default;
    FileManagerModel(const FileManagerModel&) = delete;
    FileManagerModel& operator=(const FileManagerModel&) = delete;

    void Shutdown() override;
};
