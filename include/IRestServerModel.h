#pragma once

class DataChunk;
template <typename T>
class SharedQueue;

// The REST server that a client reaches over the instrument's Wi-Fi. The Wi-Fi hotspot
// starts it once the access point is up and stops it when the access point goes down.
class IRestServerModel
{
public:
    virtual ~IRestServerModel() = default;

    // Starts serving; a second call while running only says so.
    virtual void Start() = 0;
    // Stops serving; nothing happens while stopped.
    virtual void Stop() = 0;
    virtual bool Running() = 0;
    // Further pieces of a request body, from the server's thread to the GUI thread.
    virtual SharedQueue<DataChunk*>* RequestChunkQueue() = 0;
    // Further pieces of a reply body, from the GUI thread to the server's thread.
    virtual SharedQueue<DataChunk*>* ResponseChunkQueue() = 0;
};
