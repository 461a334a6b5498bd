#pragma once

#include "multipart_parser.h"

#include <string>
#include <vector>

// Feeds a multipart body to the parser in given pieces and records what it reports in a
// form that does not depend on where the pieces were cut: consecutive bytes of one item
// joined, empty data runs dropped, and header names kept only for lines that reached
// ":" (a line broken off earlier may have been reported in part at a piece's end). The
// stop offset counts from the start of the body; -1 when every byte was taken.
struct MultipartRecording
{
    std::vector<std::string> events;
    long long stopOffset = -1;

    bool operator==(const MultipartRecording& other) const
    {
        return events == other.events && stopOffset == other.stopOffset;
    }
};

class MultipartRecorder
{
public:
    static MultipartRecording Run(const std::string& delimiter, const std::string& body,
                                  const std::vector<size_t>& cuts)
    {
        MultipartRecorder recorder;
        MultipartRecording recording;
        multipart_parser* parser = multipart_parser_init(delimiter.c_str(), &Callbacks());
        if (!parser)
            return recording;
        multipart_parser_set_data(parser, &recorder);
        size_t start = 0;
        for (size_t i = 0; i <= cuts.size(); ++i) {
            const size_t end = i < cuts.size() ? cuts[i] : body.size();
            if (end <= start)
                continue;
            const size_t taken = multipart_parser_execute(parser, body.data() + start, end - start);
            if (taken != end - start) {
                recording.stopOffset = static_cast<long long>(start + taken);
                break;
            }
            start = end;
        }
        multipart_parser_free(parser);
        recording.events = recorder.Normalised();
        return recording;
    }

    static std::vector<size_t> EveryByte(size_t length)
    {
        std::vector<size_t> cuts;
        for (size_t i = 1; i < length; ++i)
            cuts.push_back(i);
        return cuts;
    }

private:
    struct Event
    {
        char kind; // 'n' name, 'v' value, 'd' data, or a notification's number
        std::string bytes;
    };

    static const multipart_parser_callbacks& Callbacks()
    {
        static const multipart_parser_callbacks callbacks = {
            [](multipart_parser* p, const char* at, size_t n) { return Self(p)->Data('n', at, n); },
            [](multipart_parser* p, const char* at, size_t n) { return Self(p)->Data('v', at, n); },
            [](multipart_parser* p, const char* at, size_t n) { return Self(p)->Data('d', at, n); },
            [](multipart_parser* p) { return Self(p)->Notify('4'); },
            [](multipart_parser* p) { return Self(p)->Notify('5'); },
            [](multipart_parser* p) { return Self(p)->Notify('6'); },
            [](multipart_parser* p) { return Self(p)->Notify('7'); },
        };
        return callbacks;
    }

    static MultipartRecorder* Self(multipart_parser* parser)
    {
        return static_cast<MultipartRecorder*>(multipart_parser_get_data(parser));
    }

    int Data(char kind, const char* at, size_t length)
    {
        if (length == 0 && kind != 'v')
            return 0;
        if (!m_events.empty() && m_events.back().kind == kind)
            m_events.back().bytes.append(at, length);
        else
            m_events.push_back({kind, std::string(at, length)});
        return 0;
    }

    int Notify(char kind)
    {
        m_events.push_back({kind, std::string()});
        return 0;
    }

    std::vector<std::string> Normalised() const
    {
        static const char* const names[] = {"part-begin", "headers-complete", "part-end", "body-end"};
        std::vector<std::string> out;
        for (size_t i = 0; i < m_events.size(); ++i) {
            const Event& event = m_events[i];
            switch (event.kind) {
            case 'n':
                if (i + 1 < m_events.size() && m_events[i + 1].kind == 'v')
                    out.push_back("name:" + event.bytes);
                break;
            case 'v':
                out.push_back("value:" + event.bytes);
                break;
            case 'd':
                out.push_back("data:" + event.bytes);
                break;
            default:
                out.push_back(names[event.kind - '4']);
                break;
            }
        }
        return out;
    }

    std::vector<Event> m_events;
};
