#pragma once

#include "GuiTestApplicationModel.h"
#include "HttpTestClient.h"
#include "PathManager.h"
#include "RecordingCommand.h"
#include "RecordingViewManager.h"
#include "RestServerModel.h"
#include "RestServerRequestProcessor.h"
#include "TarvellCommand.h"

#include <memory>

// A REST server on its own loopback port, wired to the GUI test kit's application model
// (recording job manager, aligner, views and commands, the real preferences) and the
// program's real path manager under the test's instrument root.
class RestServerFixture
{
public:
    explicit RestServerFixture(std::unique_ptr<RestServerRequestProcessor> processor = nullptr)
        : paths(std::make_unique<PathManager>())
        , server(processor ? std::make_unique<RestServerModel>(std::move(processor))
                           : std::make_unique<RestServerModel>())
        , port(FreeLoopbackPort())
    {
        app.pathManager = paths.get();
        app.viewManager = &views;
        app.commands.insert(TarvellCommand::ShowTaskManagerScreen, &showTasks);
        app.restServerModel = server.get();
        qputenv("TARVELL_REST_LISTEN", "127.0.0.1:" + QByteArray::number(port));
        server->Construct(&app);
    }
    ~RestServerFixture() { server->Stop(); }
    RestServerFixture(const RestServerFixture&) = delete;
    RestServerFixture& operator=(const RestServerFixture&) = delete;

    bool Start()
    {
        server->Start();
        return server->Running();
    }

    HttpReply Send(const QByteArray& request, int timeoutMs = 20000)
    {
        const quint16 p = port;
        return WhileServing<HttpReply>([p, request, timeoutMs] { return HttpTestClient(p).Exchange(request, timeoutMs); });
    }

    HttpReply Get(const QByteArray& path) { return Send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"); }

    GuiTestApplicationModel app;
    RecordingViewManager views;
    RecordingCommand showTasks;
    std::unique_ptr<PathManager> paths;
    std::unique_ptr<RestServerModel> server;
    quint16 port;
};
