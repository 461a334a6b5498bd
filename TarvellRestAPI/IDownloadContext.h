#pragma once

// Produces the pieces of a reply body after its first one (a file download) into the
// server's reply-piece queue, on the GUI thread, once the reply is on its way.
class IDownloadContext
{
public:
    virtual ~IDownloadContext() = default;
    virtual void SendExtraDownloadContent() = 0;
};
