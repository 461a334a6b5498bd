#pragma once

// The REST routes, numbered as the server registers them (14 is not used).
enum class RestServerRequestUri
{
    Info = 0,
    WorkflowWorkorders = 1,
    WorkflowList = 2,
    WorkflowTemplates = 3,
    WorkflowActive = 4,
    WorkflowWorkorderById = 5,
    SyncfilesPendingFiles = 6,
    SyncfilesPendingFilesAll = 7,
    SyncfilesMetadata = 8,
    SyncfilesUserFilesByPath = 9,
    SyncfilesUserFiles = 10,
    FilemgrUserFiles = 11,
    FilemgrUserMetadata = 12,
    FilemgrUserFilesByPath = 13,
    TechInfo = 15
};
