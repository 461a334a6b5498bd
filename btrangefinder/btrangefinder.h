#ifndef BTRANGEFINDER_H
#define BTRANGEFINDER_H

/* libbtrangefinder: laser rangefinders over Bluetooth LE through BlueZ.

   An application fills two tables, the operations of a device family (the library ships
   the Leica DISTO's, leicaDistoOperations) and its own event handlers, registers them with
   the GLib main context of the thread that runs its main loop, and then finds rangefinders
   (scanRangefinders), connects one (useRangefinder), triggers measurements
   (makeDistanceMeasurement) and lets it go (stopRangefinder). Every event arrives through
   a handler, called from that main context; every error goes to the logError handler and
   never comes back as a result. The library starts no threads. */

#include <gio/gio.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A Bluetooth device address, least significant byte first: the text form
   "AA:BB:CC:DD:EE:FF" has 0xFF in b[0] and 0xAA in b[5], as BlueZ keeps it. */
typedef struct BDADDR
{
    uint8_t b[6];
} BDADDR;

#define RANGEFINDER_NAME_SIZE 249
#define RANGEFINDER_ADVERTISING_SIZE 62

/* What the library knows of a device when it asks a family whether the device is one of
   its own. The advertising data is filled only by applications that have it, for
   parseAdInfo. */
typedef struct RangefinderDeviceRecord
{
    BDADDR address;
    char name[RANGEFINDER_NAME_SIZE];                         /* NUL-terminated */
    uint8_t advertisingData[RANGEFINDER_ADVERTISING_SIZE];
} RangefinderDeviceRecord;

/* One advertising-data structure: its length byte (the type byte and the data), its
   type, and its data inside the record. */
typedef struct AdvertisingItem
{
    uint8_t length;
    uint8_t type;
    const uint8_t* data;
} AdvertisingItem;

/* A device family, copied at registration; any entry may be null. */
typedef struct RangefinderOperations
{
    /* Non-zero when a device seen with its address and name belongs to the family. */
    int (*check)(const RangefinderDeviceRecord* record);
    void (*use)(const BDADDR* address);
    void (*stopUsing)(const BDADDR* address);
    void (*makeDistanceMeasurement)(const BDADDR* address);
    /* An object with a GATT service or characteristic, listed or added by BlueZ. */
    void (*onGattService)(const char* objectPath, const char* uuid);
    void (*onGattCharacteristic)(const char* objectPath, const char* uuid);
    /* Kept for the application; the library never calls it. */
    int (*getConnectionStatus)(void);
} RangefinderOperations;

/* The application's handlers, copied at registration; any entry may be null. */
typedef struct RangefinderHandlers
{
    void (*discoveringChanged)(gboolean discovering);
    void (*deviceFound)(const BDADDR* address, const char* name);
    void (*deviceReady)(const BDADDR* address);
    void (*connectFailed)(const BDADDR* address);
    void (*distanceMeasured)(const BDADDR* address, float metres);
    /* Called with a null pointer, 1 and the error's message. */
    void (*logError)(void* origin, int severity, const char* message);
} RangefinderHandlers;

/* The rangefinder in use; all zero when none. */
extern BDADDR gBDADDR;
/* The handlers given at the last registration. */
extern RangefinderHandlers gHandlers;
/* The adapter's object path, "/org/bluez/hciN". */
extern char gObjectPathPrefix[16];
/* The system bus, null until the first registration has reached it. */
extern GDBusConnection* gDbusConnection;
/* The Leica DISTO family. */
extern const RangefinderOperations* leicaDistoOperations;

/* Registers the application: copies both tables, keeps the context and the scan time,
   and chooses the adapter hci0 to hci9 (any other index is refused through logError).
   The first registration connects to BlueZ, lists the devices it knows and starts a scan;
   a later one hands every device and GATT object BlueZ knows to the new tables again. */
void registerApplication(GMainContext* context, const RangefinderOperations* operations,
                         const RangefinderHandlers* handlers, unsigned scanSeconds, int adapterIndex);
/* Starts discovery unless the adapter already discovers, and stops it after the scan time
   (a new scan replaces the pending stop). Nothing before the adapter is reached. */
void scanRangefinders(void);
/* Makes the address the rangefinder in use, letting go of the one in use before. */
void useRangefinder(const BDADDR* address);
/* Lets go of the rangefinder in use and stops discovery. */
void stopRangefinder(void);
/* Asks the rangefinder in use for a measurement; the distance comes to distanceMeasured. */
void makeDistanceMeasurement(void);

/* Hands a GLib error to logError; 1 when there was an error, else 0. Does not free it. */
int logerr(const GError* error);
/* The device address in a BlueZ device path or the path of an object below one
   ("/org/bluez/hci0/dev_AA_BB_CC_DD_EE_FF[/...]"): 0 and the address written, or -1 with
   the output untouched when the path has no such address. */
int bluezURL2BDADDR(const char* objectPath, BDADDR* address);
/* The low 48 bits of a value as an address (byte 0 the least significant), and back. */
void u642ba(uint64_t value, BDADDR* address);
uint64_t ba2u64(const BDADDR* address);
/* Walks the record's advertising data: writes up to capacity items (items may be null)
   and copies a local name into the record's name, the complete name over a shortened
   one. Returns the number of items written. */
unsigned parseAdInfo(RangefinderDeviceRecord* record, AdvertisingItem* items, unsigned capacity);

/* The Leica DISTO family, also reachable through leicaDistoOperations. */
int checkLeicaDisto(const RangefinderDeviceRecord* record);
void useLeicaDisto(const BDADDR* address);
void stopUsingLeicaDisto(const BDADDR* address);
void makeDistanceMeasurementLeicaDisto(const BDADDR* address);
void onGattServiceLeicaDisto(const char* objectPath, const char* uuid);
void onGattCharacteristicLeicaDisto(const char* objectPath, const char* uuid);
int getLeicaConnectionStatus(void);

#ifdef __cplusplus
}
#endif

#endif
