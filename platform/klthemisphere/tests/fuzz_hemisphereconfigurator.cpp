// The serial receiver's replies to configuration commands are outside input: whatever
// comes down the port while a command waits (its answer, another command's, a refusal,
// sentences, noise) is read by the configurator. Reading must never crash or overrun,
// every outcome must be one the caller knows, and a serial number taken from a reply must
// stand in what the receiver sent.
//
// Each reply reaches the port right after its command: the port holds, for every command,
// a block of line feeds that the read before the command takes, and then the reply padded
// with line feeds to a whole read. With no time allowed for a reply, each command reads
// exactly its own block, so a run never depends on timing.
#include "DevicePath.h"
#include "KLT_Hemisphere.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
void require(bool condition)
{
    if (!condition)
        abort();
}

constexpr size_t Block = KLT_NMEA_MAX_READ_PER_UPDATE;
constexpr char ConfigurationFile[] = "/etc/tarvell/receiver.cfg";

void OnSentence(void* context, const KLT_NMEA_Sentence_t* sentence)
{
    KLT_NMEA_Accumulator_ReceiveSentence(static_cast<KLT_NMEA_Accumulator_t*>(context), sentence);
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            return false;
        written += size_t(n);
    }
    return true;
}
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    // A stand-in root of our own for the configuration file: nothing of the host is touched.
    static QTemporaryDir root;
    if (!root.isValid())
        abort();
    qputenv("TARVELL_ROOT", root.path().toLocal8Bit());
    const QString path = DevicePath::Map(QString::fromLatin1(ConfigurationFile));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("$JASC,GPGGA,1\r\n# attitude\n  $JATT,HTAU,5\n") <= 0)
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte chooses the operation; the rest are the replies, one for each
    // command in turn, separated by 0xFF bytes.
    if (size < 1 || size > 4 * Block)
        return 0;
    const int operation = data[0] % 4;
    std::vector<std::string> replies;
    std::string current;
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0xFF) {
            replies.push_back(current);
            current.clear();
        } else {
            current.push_back(char(data[i]));
        }
    }
    replies.push_back(current);
    if (replies.size() > 4)
        replies.resize(4);

    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return 0;
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    std::string port;
    for (std::string reply : replies) {
        if (reply.size() > Block)
            reply.resize(Block);
        port += std::string(Block, '\n') + reply + std::string(Block - reply.size(), '\n');
    }
    require(WriteAll(ends[1], port));

    KLT_COM_t com;
    KLT_COM_Initialize(&com);
    com.fd = ends[0];
    KLT_NMEA_Accumulator_t fix;
    KLT_NMEA_Accumulator_Initialize(&fix);
    KLT_NMEA_Communicator_t communicator;
    require(KLT_NMEA_Communicator_Initialize(&com, OnSentence, &fix, &communicator, 0) == KLT_OK);
    KLT_Hemisphere_Configurator_t configurator;
    require(KLT_Hemisphere_Configurator_Initialize(&configurator, &communicator) == KLT_OK);
    configurator.replyTimeoutMs = 0;

    int result = KLT_OK;
    int32_t serial = -1;
    switch (operation) {
    case 0: result = KLT_Hemisphere_Configurator_GetDeviceInfo(&configurator, &serial); break;
    case 1: result = KLT_Hemisphere_Configurator_SetLatLon(&configurator, 48.7758459, -9.1829321); break;
    case 2: result = KLT_Hemisphere_Configurator_SetDataRate(&configurator, 15, 19, 2); break;
    default:
        result = KLT_Hemisphere_Configurator_WriteConfigFile(&configurator, ConfigurationFile,
                                                             KLT_HEMISPHERE_CONFIG_APPLY_AND_SAVE);
        break;
    }

    require(result == KLT_OK || result == KLT_ERROR_TIMEOUT || result == KLT_ERROR_REFUSED
            || (operation == 0 && result == KLT_ERROR_BAD_REPLY));
    require(configurator.outcome >= 0 && configurator.outcome <= 3 && configurator.awaited[0] == '\0');
    require(std::memchr(configurator.reply, '\0', sizeof configurator.reply) != nullptr);
    if (operation == 0 && result == KLT_OK) {
        // The serial number is digits the receiver sent after "$>JI,".
        const std::string input(reinterpret_cast<const char*>(data), size);
        bool sent = false;
        for (size_t at = input.find("$>JI,"); at != std::string::npos && !sent; at = input.find("$>JI,", at + 1))
            sent = std::strtoll(input.c_str() + at + 5, nullptr, 10) == serial;
        require(serial >= 0 && sent);
    } else {
        require(serial == -1);
    }

    // What went to the receiver: whole, printable command lines, at most one a reply.
    char sent[4096];
    const ssize_t n = read(ends[1], sent, sizeof sent);
    const std::string commands = n > 0 ? std::string(sent, size_t(n)) : std::string();
    size_t lines = 0;
    for (size_t at = 0; at < commands.size();) {
        const size_t end = commands.find("\r\n", at);
        require(end != std::string::npos && commands[at] == '$' && end - at <= KLT_HEMISPHERE_MAX_COMMAND_LENGTH);
        for (size_t i = at; i < end; ++i)
            require(commands[i] >= 0x20 && commands[i] <= 0x7E);
        at = end + 2;
        ++lines;
    }
    require(lines >= 1 && lines <= (operation == 3 ? 3u : 1u));

    close(ends[0]);
    close(ends[1]);
    return 0;
}
