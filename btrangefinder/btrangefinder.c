/* The device-independent layer of the rangefinder library: registration, the connection
   to BlueZ, the listing of BlueZ's objects, discovery with its stop timer, and the
   dispatch of devices, GATT services and GATT characteristics to the device family. */

#include "btrangefinder.h"

#include "bluez-proxies.h"

#include <bluetooth/bluetooth.h>

#include <string.h>

/* Keeps the library's shared state and drives BlueZ over the system bus through generated proxies.
   registerApplication copies the family's operations and the handlers, then runs a chain of
   asynchronous steps once: the bus, the object manager at "/", the adapter proxy and its
   properties proxy. After the last step the objects are listed and a scan begins. Each listed or
   added object's Device1, GattService1 and GattCharacteristic1 dictionaries go to the family's
   check, onGattService and onGattCharacteristic entries, and found devices go to deviceFound.
   useRangefinder, stopRangefinder and makeDistanceMeasurement forward to the family with gBDADDR,
   the rangefinder in use. */
BDADDR gBDADDR;
RangefinderHandlers gHandlers;
/* Sized for the 15 characters and the terminator; registerApplication rewrites only the character
   at AdapterDigitAt, so the length never changes. */
char gObjectPathPrefix[16] = "/org/bluez/hci0";
GDBusConnection* gDbusConnection;

/* Where the adapter's number stands in gObjectPathPrefix. */
enum { AdapterDigitAt = 14 };

static const char BluezName[] = "org.bluez";

/* A copy of the family's table, zeroed when registration gives none, so every entry is tested
   before it is called. */
static RangefinderOperations operations;
static GMainContext* mainContext;
static unsigned scanSeconds;
/* The set-up runs once: from the first registration until the objects are listed. */
static gboolean setupStarted;
/* Each of these is made by one set-up step and stays null until that step succeeds; the code that
   tests them (listing on re-registration, scanning, stopping discovery) does nothing before then. */
static FreedesktopDBusObjectManager* objectManager;
static BluezAdapter1* adapter;
static FreedesktopDBusProperties* adapterProperties;
/* The pending end of the current scan, or null. */
static GSource* scanTimer;

/* Takes the table as an argument so registerApplication can report a bad index before it has
   copied any handlers into gHandlers. */
static void reportError(const RangefinderHandlers* handlers, const char* message)
{
    if (handlers->logError)
        handlers->logError(NULL, 1, message);
}

/* Reports through gHandlers, the copy from the last registration; before any registration its
   entries are zero and nothing is reported. */
int logerr(const GError* error)
{
    if (!error)
        return 0;
    reportError(&gHandlers, error->message);
    return 1;
}

/* logerr, then frees the error; gives whether there was one. */
static gboolean failed(GError** error)
{
    if (!*error)
        return FALSE;
    logerr(*error);
    g_clear_error(error);
    return TRUE;
}

int bluezURL2BDADDR(const char* objectPath, BDADDR* address)
{
    /* "/org/bluez/hciN/dev_" and the address with underscores: the same 17 characters
       whichever object below the device the path names. */
    static const size_t AddressAt = 20;
    static const size_t AddressLength = 17;
    /* Checks in order: the length, the "/org/bluez/hci" prefix, one digit for the adapter, then
       "/dev_"; so hci10 and above are refused, matching registerApplication's range. */
    if (!objectPath || !address || strlen(objectPath) < AddressAt + AddressLength
        || strncmp(objectPath, "/org/bluez/hci", AdapterDigitAt) != 0 || !g_ascii_isdigit(objectPath[AdapterDigitAt])
        || strncmp(objectPath + AdapterDigitAt + 1, "/dev_", 5) != 0)
        return -1;
    /* The address must end the path or be followed by a slash:
       ".../dev_AA_BB_CC_DD_EE_FF/service000a" is accepted, ".../dev_AA_BB_CC_DD_EE_FF0" is not. */
    const char next = objectPath[AddressAt + AddressLength];
    if (next != '\0' && next != '/')
        return -1;
    char text[18];
    /* Rebuilds the text form for str2ba: positions 2, 5, 8, 11 and 14 (i % 3 == 2) must be
       underscores and become colons, the other twelve must be hex digits, so "AA_BB_CC_DD_EE_FF"
       becomes "AA:BB:CC:DD:EE:FF". */
    for (size_t i = 0; i < AddressLength; ++i) {
        const char c = objectPath[AddressAt + i];
        if (i % 3 == 2) {
            if (c != '_')
                return -1;
            text[i] = ':';
        } else {
            if (!g_ascii_isxdigit(c))
                return -1;
            text[i] = c;
        }
    }
    text[AddressLength] = '\0';
    bdaddr_t converted;
    if (str2ba(text, &converted) != 0)
        return -1;
    /* The output is written only here, after every check has passed. */
    memcpy(address->b, converted.b, sizeof address->b);
    return 0;
}

void u642ba(uint64_t value, BDADDR* address)
{
    /* Byte i takes bits 8i to 8i+7: for 0x0000AABBCCDDEEFF, b[0] is 0xFF and b[5] is 0xAA; the top
       16 bits are dropped. */
    for (unsigned i = 0; i < 6; ++i)
        address->b[i] = (uint8_t)(value >> (8 * i));
}

uint64_t ba2u64(const BDADDR* address)
{
    /* The inverse of u642ba, so the result's top 16 bits are always zero. */
    uint64_t value = 0;
    for (unsigned i = 0; i < 6; ++i)
        value |= (uint64_t)address->b[i] << (8 * i);
    return value;
}

unsigned parseAdInfo(RangefinderDeviceRecord* record, AdvertisingItem* items, unsigned capacity)
{
    enum { CompleteName = 9, ShortenedName = 8 };
    const size_t size = sizeof record->advertisingData;
    unsigned written = 0;
    size_t offset = 0;
    /* Each structure needs its length and type bytes inside the data; what it claims
       beyond the data's end is not there and is not read. */
    while (offset + 1 < size) {
        const uint8_t length = record->advertisingData[offset];
        /* A zero length byte ends the walk, so the zero-filled rest of the array is not read as
           empty structures. */
        if (length == 0)
            break;
        const uint8_t type = record->advertisingData[offset + 1];
        const uint8_t* data = record->advertisingData + offset + 2;
        /* The length byte counts the type byte, so the data is one shorter; data running past the
           end is cut. Example: at offset 58 a length of 10 claims 9 bytes, cut to 62 - 58 - 2 = 2. */
        size_t dataLength = length - 1u;
        if (dataLength > size - offset - 2)
            dataLength = size - offset - 2;

        /* A shortened name is taken only while the name is empty, so a complete name replaces an
           earlier shortened one and a later shortened name never replaces a complete one. */
        if (type == CompleteName || (type == ShortenedName && record->name[0] == '\0')) {
            /* The name stays a terminated string inside its field. */
            size_t copied = dataLength < sizeof record->name - 1 ? dataLength : sizeof record->name - 1;
            size_t i = 0;
            for (; i < copied && data[i] != '\0'; ++i)
                record->name[i] = (char)data[i];
            /* Zeroes from where the copy stopped through index copied, which writes the terminator
               even when all copied bytes were taken or an embedded NUL ended the copy early. */
            memset(record->name + i, 0, copied + 1 - i);
        }
        /* The walk goes on past capacity so the name is still found; with null items only the name
           is filled and 0 is returned. */
        if (items && written < capacity) {
            /* Rebuilt from the cut length, so a truncated structure reports only what is really in
               the array. */
            items[written].length = (uint8_t)(dataLength + 1);
            items[written].type = type;
            items[written].data = data;
            ++written;
        }
        /* Steps past the length byte and the length it claims; the loop condition stops once that
           passes the array's end. */
        offset += length + 1u;
    }
    return written;
}

/* ---- Objects listed or added by BlueZ ---------------------------------------------- */

/* A string property of an interface's dictionary ("a{sv}"), or null when it is missing or
   not a string. */
static const char* stringProperty(GVariant* properties, const char* name, GVariant** holder)
{
    *holder = g_variant_lookup_value(properties, name, G_VARIANT_TYPE_STRING);
    return *holder ? g_variant_get_string(*holder, NULL) : NULL;
}

static void dispatchDevice(GVariant* properties)
{
    GVariant* addressValue = NULL;
    GVariant* nameValue = NULL;
    const char* address = stringProperty(properties, "Address", &addressValue);
    const char* name = stringProperty(properties, "Name", &nameValue);
    /* Only objects with both Address and Name reach the family; a device known without a name is
       not offered. */
    if (address && name) {
        RangefinderDeviceRecord record;
        memset(&record, 0, sizeof record);
        char text[20];
        g_strlcpy(text, address, sizeof text);
        bdaddr_t converted;
        const gboolean readable = str2ba(text, &converted) == 0;
        memcpy(record.address.b, converted.b, sizeof record.address.b);
        g_strlcpy(record.name, name, sizeof record.name);
        /* The family's check sees only the address and name; advertisingData stays zero here.
           deviceFound gets pointers into this stack record, valid only during the call. */
        if (readable && operations.check && operations.check(&record) && gHandlers.deviceFound)
            gHandlers.deviceFound(&record.address, record.name);
    }
    if (addressValue)
        g_variant_unref(addressValue);
    if (nameValue)
        g_variant_unref(nameValue);
}

static void dispatchGatt(const char* objectPath, GVariant* properties,
                         void (*operation)(const char* objectPath, const char* uuid))
{
    GVariant* uuidValue = NULL;
    const char* uuid = stringProperty(properties, "UUID", &uuidValue);
    /* The UUID points into uuidValue, which is released right after the call, so an operation that
       keeps it must copy it. */
    if (uuid && operation)
        operation(objectPath, uuid);
    if (uuidValue)
        g_variant_unref(uuidValue);
}

/* One object with its interfaces and their properties ("a{sa{sv}}"). */
static void dispatchObject(const char* objectPath, GVariant* interfaces)
{
    /* The lookups below need a dictionary of this type; anything else is ignored. */
    if (!g_variant_is_of_type(interfaces, G_VARIANT_TYPE("a{sa{sv}}")))
        return;
    /* One object may carry several interfaces; each is looked up on its own and dispatched in the
       order device, service, characteristic. */
    GVariant* properties = g_variant_lookup_value(interfaces, "org.bluez.Device1", G_VARIANT_TYPE_VARDICT);
    if (properties) {
        dispatchDevice(properties);
        g_variant_unref(properties);
    }
    properties = g_variant_lookup_value(interfaces, "org.bluez.GattService1", G_VARIANT_TYPE_VARDICT);
    if (properties) {
        dispatchGatt(objectPath, properties, operations.onGattService);
        g_variant_unref(properties);
    }
    properties = g_variant_lookup_value(interfaces, "org.bluez.GattCharacteristic1", G_VARIANT_TYPE_VARDICT);
    if (properties) {
        dispatchGatt(objectPath, properties, operations.onGattCharacteristic);
        g_variant_unref(properties);
    }
}

static void onInterfacesAdded(FreedesktopDBusObjectManager* proxy, const char* objectPath, GVariant* interfaces,
                              gpointer unused)
{
    (void)proxy;
    (void)unused;
    dispatchObject(objectPath, interfaces);
}

/* BlueZ's removals are not reported to the application. */
static void onInterfacesRemoved(FreedesktopDBusObjectManager* proxy, const char* objectPath,
                                const char* const* interfaces, gpointer unused)
{
    (void)proxy;
    (void)objectPath;
    (void)interfaces;
    (void)unused;
}

static void onManagedObjects(GObject* source, GAsyncResult* result, gpointer unused)
{
    (void)unused;
    GError* error = NULL;
    GVariant* objects = NULL;
    if (!freedesktop_dbus_object_manager_call_get_managed_objects_finish(FREEDESKTOP_DBUS_OBJECT_MANAGER(source),
                                                                         &objects, result, &error)) {
        failed(&error);
        return;
    }
    GVariantIter iter;
    const char* objectPath = NULL;
    GVariant* interfaces = NULL;
    g_variant_iter_init(&iter, objects);
    /* "&o" borrows each path from objects, valid until objects is released; "@" gives a new
       reference to each interfaces value, released after its dispatch. */
    while (g_variant_iter_next(&iter, "{&o@a{sa{sv}}}", &objectPath, &interfaces)) {
        dispatchObject(objectPath, interfaces);
        g_variant_unref(interfaces);
    }
    g_variant_unref(objects);
}

static void listObjects(void)
{
    /* The reply comes later to onManagedObjects; a failure is only logged, and nothing is
       dispatched. */
    freedesktop_dbus_object_manager_call_get_managed_objects(objectManager, NULL, onManagedObjects, NULL);
}

/* ---- Discovery ---------------------------------------------------------------------- */

static void onAdapterPropertiesChanged(FreedesktopDBusProperties* proxy, const char* interface, GVariant* changed,
                                       const char* const* invalidated, gpointer unused)
{
    (void)proxy;
    (void)interface;
    (void)invalidated;
    (void)unused;
    gboolean discovering = FALSE;
    /* Only changes that include "Discovering" are passed on; other adapter properties are ignored. */
    if (g_variant_lookup(changed, "Discovering", "b", &discovering) && gHandlers.discoveringChanged)
        gHandlers.discoveringChanged(discovering);
}

static gboolean onScanTimeEnded(gpointer unused)
{
    (void)unused;
    /* Clears scanTimer before returning G_SOURCE_REMOVE, so a later cancelScanTimer finds nothing
       to destroy. Discovery is stopped only while the adapter still reports it, and errors of the
       stop are discarded, not logged. */
    g_source_unref(scanTimer);
    scanTimer = NULL;
    if (adapter && bluez_adapter1_get_discovering(adapter)) {
        GError* error = NULL;
        bluez_adapter1_call_stop_discovery_sync(adapter, NULL, &error);
        g_clear_error(&error);
    }
    return G_SOURCE_REMOVE;
}

static void cancelScanTimer(void)
{
    if (!scanTimer)
        return;
    /* Destroying the source keeps its callback from running; the unref then drops the reference
       kept in scanTimer. */
    g_source_destroy(scanTimer);
    g_source_unref(scanTimer);
    scanTimer = NULL;
}

void scanRangefinders(void)
{
    /* Before set-up reaches the adapter there is nothing to scan with; the first scan is started
       by onAdapterPropertiesProxy. */
    if (!adapter)
        return;
    if (!bluez_adapter1_get_discovering(adapter)) {
        GError* error = NULL;
        bluez_adapter1_call_start_discovery_sync(adapter, NULL, &error);
        failed(&error);
    }
    /* A new scan runs its full time: the stop of an earlier one must not cut it short. */
    cancelScanTimer();
    scanTimer = g_timeout_source_new_seconds(scanSeconds);
    g_source_set_callback(scanTimer, onScanTimeEnded, NULL, NULL);
    /* Attached to the registered context, so the stop runs on the thread whose loop drives that
       context. */
    g_source_attach(scanTimer, mainContext);
}

/* ---- Set-up: bus, object manager, adapter, adapter properties, listing --------------- */

static void onAdapterPropertiesProxy(GObject* source, GAsyncResult* result, gpointer unused)
{
    (void)source;
    (void)unused;
    GError* error = NULL;
    /* The last set-up step: only once this proxy exists are the objects listed and the first scan
       started, so discoveringChanged can report that scan. */
    adapterProperties = freedesktop_dbus_properties_proxy_new_finish(result, &error);
    if (failed(&error))
        return;
    g_signal_connect(adapterProperties, "properties-changed", G_CALLBACK(onAdapterPropertiesChanged), NULL);
    listObjects();
    scanRangefinders();
}

static void onAdapterProxy(GObject* source, GAsyncResult* result, gpointer unused)
{
    (void)source;
    (void)unused;
    GError* error = NULL;
    /* On failure adapter stays null and the chain ends here: no scan ever starts and the first
       listing never happens. */
    adapter = bluez_adapter1_proxy_new_finish(result, &error);
    if (failed(&error))
        return;
    freedesktop_dbus_properties_proxy_new(gDbusConnection, G_DBUS_PROXY_FLAGS_NONE, BluezName, gObjectPathPrefix,
                                          NULL, onAdapterPropertiesProxy, NULL);
}

static void onObjectManagerProxy(GObject* source, GAsyncResult* result, gpointer unused)
{
    (void)source;
    (void)unused;
    GError* error = NULL;
    objectManager = freedesktop_dbus_object_manager_proxy_new_finish(result, &error);
    if (failed(&error))
        return;
    /* Connected before the listing is asked for, so no object added in the meantime is missed. */
    g_signal_connect(objectManager, "interfaces-added", G_CALLBACK(onInterfacesAdded), NULL);
    g_signal_connect(objectManager, "interfaces-removed", G_CALLBACK(onInterfacesRemoved), NULL);
    bluez_adapter1_proxy_new(gDbusConnection, G_DBUS_PROXY_FLAGS_NONE, BluezName, gObjectPathPrefix, NULL,
                             onAdapterProxy, NULL);
}

static void onBus(GObject* source, GAsyncResult* result, gpointer unused)
{
    (void)source;
    (void)unused;
    GError* error = NULL;
    /* Read by the family when it makes proxies; it stays null when the bus cannot be reached. */
    gDbusConnection = g_bus_get_finish(result, &error);
    if (failed(&error))
        return;
    freedesktop_dbus_object_manager_proxy_new(gDbusConnection, G_DBUS_PROXY_FLAGS_NONE, BluezName, "/", NULL,
                                              onObjectManagerProxy, NULL);
}

void registerApplication(GMainContext* context, const RangefinderOperations* newOperations,
                         const RangefinderHandlers* handlers, unsigned newScanSeconds, int adapterIndex)
{
    /* Checked before anything is copied, so a refused index leaves the earlier tables, context and
       adapter as they were. */
    if (adapterIndex < 0 || adapterIndex > 9) {
        if (handlers) {
            char message[64];
            g_snprintf(message, sizeof message, "no Bluetooth adapter hci%d: adapters are hci0 to hci9",
                       adapterIndex);
            reportError(handlers, message);
        }
        return;
    }
    if (newOperations)
        operations = *newOperations;
    else
        memset(&operations, 0, sizeof operations);
    if (handlers)
        gHandlers = *handlers;
    else
        memset(&gHandlers, 0, sizeof gHandlers);
    mainContext = context;
    scanSeconds = newScanSeconds;
    /* Example: index 3 gives "/org/bluez/hci3"; proxies made later use the new path, while adapter
       proxies already made keep theirs. */
    gObjectPathPrefix[AdapterDigitAt] = (char)('0' + adapterIndex);

    /* setupStarted, not the proxies, guards the chain, so a registration during a set-up still
       under way starts no second chain. */
    if (!setupStarted) {
        setupStarted = TRUE;
        g_bus_get(G_BUS_TYPE_SYSTEM, NULL, onBus, NULL);
    } else if (objectManager) {
        /* Every device and GATT object BlueZ knows goes to the new tables once more. A
           set-up still under way lists them itself when it gets there. */
        listObjects();
    }
}

void useRangefinder(const BDADDR* address)
{
    if (!operations.use || !address)
        return;
    /* The all-zero address, which means no rangefinder is in use. */
    static const BDADDR none;
    /* One rangefinder at a time: the one in use lets go of its connection and its GATT
       proxies before another takes its place. */
    if (memcmp(&gBDADDR, &none, sizeof gBDADDR) != 0 && memcmp(&gBDADDR, address, sizeof gBDADDR) != 0
        && operations.stopUsing)
        operations.stopUsing(&gBDADDR);
    /* Set before use is called, because the family acts only on the address it finds in gBDADDR.
       Using the same address again calls use again without stopUsing. */
    gBDADDR = *address;
    operations.use(&gBDADDR);
}

void stopRangefinder(void)
{
    /* Called before gBDADDR is zeroed, since the family lets go only of the address still in use;
       with none in use it gets the zero address. */
    if (operations.stopUsing)
        operations.stopUsing(&gBDADDR);
    memset(&gBDADDR, 0, sizeof gBDADDR);
    if (adapter && bluez_adapter1_get_discovering(adapter)) {
        GError* error = NULL;
        bluez_adapter1_call_stop_discovery_sync(adapter, NULL, &error);
        g_clear_error(&error);
    }
}

void makeDistanceMeasurement(void)
{
    /* With no rangefinder in use the family gets the zero address. */
    if (operations.makeDistanceMeasurement)
        operations.makeDistanceMeasurement(&gBDADDR);
}
