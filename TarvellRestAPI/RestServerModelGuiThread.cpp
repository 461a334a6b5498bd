// The GUI thread's side of the REST server: every queued request is processed here, its
// reply queued for the server thread that waits for it, and a download's further pieces
// produced while that thread sends them.

#include "RestServerModel.h"

#include "DataChunk.h"
#include "ExceptionCodes.h"
#include "IDownloadContext.h"
#include "RestServerRequestObject.h"
#include "RestServerRequestProcessor.h"
#include "RestServerResponseObject.h"

#include <exception>

void RestServerModel::ServerUpdateTickHandler()
{
    // A route that runs the event loop must not start the next request inside this one.
    if (m_inTick)
        return;
    m_inTick = true;
    RestServerRequestObject* request = nullptr;
    while (m_requests.TryTakeFront(&request)) {
        const quint64 sequence = request->Sequence();
        // The body and reply pieces of this request may flow only while its server
        // thread still waits for them.
        m_slot.WhetherActive(
            sequence,
            [this] {
                m_requestChunks.StartTransfer();
                m_responseChunks.StartTransfer();
            },
            [this] { AbandonTransfers(); });

        RestServerResponseObject* reply = nullptr;
        try {
            reply = m_processor->ProcessRequest(request);
        } catch (const std::exception& failure) {
            LogError(QStringLiteral("REST request failed: %1: %2")
                         .arg(request->FullUri(), QString::fromLocal8Bit(failure.what())),
                     __FILE__, __LINE__);
        } catch (ExceptionCodes code) {
            LogError(
                QStringLiteral("REST request failed: %1: exception code %2").arg(request->FullUri()).arg(int(code)),
                __FILE__, __LINE__);
        } catch (...) {
            LogError(QStringLiteral("REST request failed: ") + request->FullUri(), __FILE__, __LINE__);
        }
        m_pool.Give(std::move(request->RequestDataChunk()->Data()));
        delete request;
        m_answeredSequence = sequence;
        m_requestChunks.Wake();
        // A body that stood still or fell below the floor while this thread waited for
        // it: the slot goes to the next client now, whenever the client's own server
        // thread gets back from its read.
        if (m_requestChunks.TransferStalled())
            m_slot.TakeBack(sequence, "its client's body stalled");
        if (!reply) {
            reply = new RestServerResponseObject(500, RestServerRequestProcessor::BuildErrorResponse(
                                                          QStringLiteral("Error in request handler")),
                                                 QString(), nullptr);
        }
        reply->SetSequence(sequence);

        // The worker deletes the reply as soon as it has sent it, so the download that
        // produces the remaining pieces stays here on the GUI thread.
        std::unique_ptr<IDownloadContext> download(reply->DownloadRequired() ? reply->TakeDownloadContext() : nullptr);
        const bool queued = m_slot.WhetherActive(
            sequence, [this, reply] { m_responses.push_back(reply); }, [] {});
        if (!queued) {
            // Its client already had its time-out: the answer reaches nobody.
            DiscardReply(reply);
            continue;
        }
        if (download) {
            try {
                download->SendExtraDownloadContent();
            } catch (const std::exception& failure) {
                LogError(QStringLiteral("REST download failed: ") + QString::fromLocal8Bit(failure.what()), __FILE__,
                         __LINE__);
            } catch (...) {
                LogError(QStringLiteral("REST download failed"), __FILE__, __LINE__);
            }
            // A client that stopped taking the download, or takes it below the floor.
            if (m_responseChunks.TransferStalled())
                m_slot.TakeBack(sequence, "its client stopped taking the download");
        }
    }
    m_inTick = false;
}
