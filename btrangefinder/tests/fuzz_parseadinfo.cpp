// Advertising data comes from any device in radio range. Whatever its bytes, the walk
// stays inside the record's 62 bytes, writes no more items than asked, and leaves the
// name a terminated string inside its field.
#include "btrangefinder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte chooses the capacity (0 to 15 items) and whether a name is known;
    // the next 62 are the advertising data; the rest, the name already in the record.
    if (size < 1)
        return 0;
    const unsigned capacity = data[0] & 0x0F;
    const bool named = data[0] & 0x10;
    ++data;
    --size;
    RangefinderDeviceRecord record;
    std::memset(&record, 'x', sizeof record);
    const size_t advertising = size < sizeof record.advertisingData ? size : sizeof record.advertisingData;
    std::memset(record.advertisingData, 0, sizeof record.advertisingData);
    std::memcpy(record.advertisingData, data, advertising);
    if (!named)
        record.name[0] = '\0';
    else if (size > advertising)  // a name of the input's bytes, maybe without a NUL
        std::memcpy(record.name, data + advertising,
                    size - advertising < sizeof record.name ? size - advertising : sizeof record.name);

    const bool nameWasEmpty = record.name[0] == '\0';
    RangefinderDeviceRecord copy = record;

    AdvertisingItem items[16];
    std::memset(items, 0, sizeof items);
    const unsigned count = parseAdInfo(&record, capacity ? items : nullptr, capacity);
    if (count > capacity)
        abort();
    for (unsigned i = count; i < 16; ++i) {
        if (items[i].data != nullptr)
            abort();
    }

    // Every structure, each inside the data; after a complete name, or a shortened one
    // when no name was known, the name ends inside its field.
    AdvertisingItem all[32];
    const unsigned walked = parseAdInfo(&copy, all, 32);
    if (walked < count || walked > 31)
        abort();
    bool copied = false;
    for (unsigned i = 0; i < walked; ++i) {
        if (all[i].length == 0 || all[i].data < copy.advertisingData
            || all[i].data + all[i].length - 1 > copy.advertisingData + sizeof copy.advertisingData)
            abort();
        copied = copied || all[i].type == 9 || (all[i].type == 8 && nameWasEmpty);
    }
    if (copied && std::memchr(copy.name, '\0', sizeof copy.name) == nullptr)
        abort();
    if (std::memcmp(copy.name, record.name, sizeof record.name) != 0)
        abort();
    return 0;
}
