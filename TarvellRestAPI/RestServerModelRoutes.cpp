// civetweb's entry points into the REST server: one request handler per route, each
// serving its request on the civetweb thread that calls it, one for the paths that no
// route serves, and the log-message callback.

#include "RestServerModel.h"

#include "RestServerReplyWriter.h"

#include <civetweb.h>

#include <QDebug>

namespace
{
struct Route
{
    const char* pattern;
    mg_request_handler handler;
};
}

void RestServerModel::RegisterRoutes()
{
    const Route routes[] = {
        {"/info$", &RestServerModel::InfoHandler},
        {"/api/workflow/v1/workorders$", &RestServerModel::WorkflowWorkordersHandler},
        {"/api/workflow/v1/list$", &RestServerModel::WorkflowListHandler},
        {"/api/workflow/v1/templates$", &RestServerModel::WorkflowTemplatesHandler},
        {"/api/workflow/v1/active$", &RestServerModel::WorkflowActiveHandler},
        {"/api/workflow/v1/workorder/**", &RestServerModel::WorkflowWorkorderByIdHandler},
        {"/api/syncfiles/v1/pendingfiles$", &RestServerModel::SyncfilesPendingFilesHandler},
        {"/api/syncfiles/v1/pendingfiles/all$", &RestServerModel::SyncfilesPendingFilesAllHandler},
        {"/api/syncfiles/v1/metadata/**", &RestServerModel::SyncfilesMetadataHandler},
        {"/api/syncfiles/v1/userfiles/**", &RestServerModel::SyncfilesUserFilesByPathHandler},
        {"/api/syncfiles/v1/userfiles$", &RestServerModel::SyncfilesUserFilesHandler},
        {"/api/filemgr/v2/userfiles$", &RestServerModel::FilemgrUserFilesHandler},
        {"/api/filemgr/v2/metadata/**", &RestServerModel::FilemgrUserMetadataHandler},
        {"/api/filemgr/v2/userfiles/**", &RestServerModel::FilemgrUserFilesByPathHandler},
        {"/api/v1/techinfo", &RestServerModel::TechInfoHandler},
    };
    for (const Route& route : routes)
        mg_set_request_handler(m_context, route.pattern, route.handler, this);
    // Last, so that civetweb tries it only for a path no route serves.
    mg_set_request_handler(m_context, "**", &RestServerModel::UnroutedHandler, this);
}

int RestServerModel::UnroutedHandler(mg_connection* connection, void* /*model*/)
{
    // civetweb answers a path that no route serves with its own error page, and to HEAD
    // it sends the page's body too. A HEAD gets that page's header alone; every other
    // method is left to civetweb, whose reply stays as it was.
    RestServerReplyWriter out(connection, false);
    if (!out.HeadOnly())
        return 0;
    // The connection closes after the reply, as civetweb's page closes it and as the
    // header says: civetweb would otherwise read a body the HEAD announced to its end
    // before the next request, with no deadline, and a client that trickled it would hold
    // a civetweb thread for as long as it went on.
    mg_disable_connection_keep_alive(connection);
    out.SendError(404, "Not Found");
    return 404;
}

int RestServerModel::LogMessage(const mg_connection* /*connection*/, const char* message)
{
    qDebug().nospace().noquote() << "Civet Log Message: " << message;
    return 1;
}

int RestServerModel::InfoHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(connection, RestServerRequestUri::Info);
}

int RestServerModel::WorkflowWorkordersHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(
        connection, RestServerRequestUri::WorkflowWorkorders);
}

int RestServerModel::WorkflowListHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(connection,
                                                                               RestServerRequestUri::WorkflowList);
}

int RestServerModel::WorkflowTemplatesHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(
        connection, RestServerRequestUri::WorkflowTemplates);
}

int RestServerModel::WorkflowActiveHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(connection,
                                                                               RestServerRequestUri::WorkflowActive);
}

int RestServerModel::WorkflowWorkorderByIdHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(
        connection, RestServerRequestUri::WorkflowWorkorderById);
}

int RestServerModel::SyncfilesPendingFilesHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(
        connection, RestServerRequestUri::SyncfilesPendingFiles);
}

int RestServerModel::SyncfilesPendingFilesAllHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(
        connection, RestServerRequestUri::SyncfilesPendingFilesAll);
}

int RestServerModel::SyncfilesMetadataHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(connection,
                                                                               RestServerRequestUri::SyncfilesMetadata);
}

int RestServerModel::SyncfilesUserFilesByPathHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(
        connection, RestServerRequestUri::SyncfilesUserFilesByPath);
}

int RestServerModel::SyncfilesUserFilesHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(
        connection, RestServerRequestUri::SyncfilesUserFiles);
}

int RestServerModel::FilemgrUserFilesHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(connection,
                                                                               RestServerRequestUri::FilemgrUserFiles);
}

int RestServerModel::FilemgrUserMetadataHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(
        connection, RestServerRequestUri::FilemgrUserMetadata);
}

int RestServerModel::FilemgrUserFilesByPathHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(
        connection, RestServerRequestUri::FilemgrUserFilesByPath);
}

int RestServerModel::TechInfoHandler(mg_connection* connection, void* model)
{
    return static_cast<RestServerModel*>(model)->HandleRequestAndSendResponse(connection,
                                                                               RestServerRequestUri::TechInfo);
}
