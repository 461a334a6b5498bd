// Feeds arbitrary bodies to the upload parser, whole, cut into pieces at positions taken
// from the input, and byte by byte: the parser must stay inside its buffers and report
// the same headers, part data, boundaries and stop offset however the body is cut.
#include "MultipartRecorder.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte chooses the delimiter's length, the second how the body is cut.
    const size_t delimiterLength = 1 + data[0] % 12;
    const uint8_t cutSeed = data[1];
    data += 2;
    size -= 2;
    if (size < delimiterLength)
        return 0;
    std::string delimiter(reinterpret_cast<const char*>(data), delimiterLength);
    // The delimiter is a text: it ends at its first NUL.
    delimiter = delimiter.c_str();
    const std::string body(reinterpret_cast<const char*>(data + delimiterLength), size - delimiterLength);

    const MultipartRecording whole = MultipartRecorder::Run(delimiter, body, {});
    if (delimiter.empty())
        return 0;

    std::vector<size_t> cuts;
    unsigned step = 1 + cutSeed % 7;
    for (size_t at = step; at < body.size(); at += step) {
        cuts.push_back(at);
        step = 1 + (step * 5 + cutSeed) % 11;
    }
    if (!(MultipartRecorder::Run(delimiter, body, cuts) == whole))
        abort();
    if (body.size() <= 4096 && !(MultipartRecorder::Run(delimiter, body, MultipartRecorder::EveryByte(body.size())) == whole))
        abort();
    return 0;
}
