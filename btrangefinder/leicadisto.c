/* The Leica DISTO family: a DISTO is recognised by its name, connected through BlueZ,
   asked for a measurement by writing 0x00 0x67 to its command characteristic, and answers
   with a notification of its distance characteristic: the distance in metres as a
   little-endian single-precision number. */

#include "btrangefinder.h"

#include "bluez-proxies.h"

#include <bluetooth/bluetooth.h>

#include <string.h>

/* Implements the device family that btrangefinder.c calls through operationsTable. A name starting
   "DISTO" passes check. use builds or reuses a node for the address, derives the device path and
   starts asynchronous creation of the device proxy and its properties proxy; the device proxy's
   arrival trusts and connects the device. GATT objects reported by BlueZ store their paths in the
   node and, for the device in use, start proxies, and prepareLeicaDisto makes any still missing
   from stored paths. Once the device is connected with service, distance, its properties proxy and
   command present, deviceReady is raised, and distance notifications become metres for
   distanceMeasured. */
static const char BluezName[] = "org.bluez";
/* Compared byte for byte with strcmp, so case matters. */
static const char DistanceService[] = "3ab10100-f831-4395-b29d-570977d5bf94";
static const char DistanceCharacteristic[] = "3ab10101-f831-4395-b29d-570977d5bf94";
static const char CommandCharacteristic[] = "3ab10109-f831-4395-b29d-570977d5bf94";

/* One DISTO the library has heard of, with the object paths BlueZ gave for it. The paths
   outlive the connection, so that the DISTO used again is set up without waiting for
   BlueZ to list its GATT objects once more. Nodes are never removed. */
typedef struct RangefinderDeviceNode
{
    BDADDR address;
    /* Owned copies, null until known and freed by replacePath when a new path comes; devicePath is
       built once by useLeicaDisto, the others come from GATT reports. */
    char* devicePath;
    char* servicePath;
    char* distancePath;
    char* commandPath;
    struct RangefinderDeviceNode* next;
} RangefinderDeviceNode;

/* New nodes go at the tail, so the list keeps the order addresses were first met; lookups are
   linear. */
static RangefinderDeviceNode* nodes;

/* The proxies of the DISTO in use (gBDADDR); null when absent. */
static BluezDevice1* device;
static FreedesktopDBusProperties* deviceProperties;
static BluezGattService1* service;
/* distance and distanceProperties are two proxies on the same path: one for StartNotify, one for
   the PropertiesChanged signal that carries Value. */
static BluezGattCharacteristic1* distance;
static FreedesktopDBusProperties* distanceProperties;
static BluezGattCharacteristic1* command;

/* Positional, so the order must follow RangefinderOperations' fields, check first and
   getConnectionStatus last. */
static const RangefinderOperations operationsTable = {
    checkLeicaDisto,         useLeicaDisto,         stopUsingLeicaDisto, makeDistanceMeasurementLeicaDisto,
    onGattServiceLeicaDisto, onGattCharacteristicLeicaDisto, getLeicaConnectionStatus,
};
const RangefinderOperations* leicaDistoOperations = &operationsTable;

static gboolean sameAddress(const BDADDR* a, const BDADDR* b)
{
    return memcmp(a->b, b->b, sizeof a->b) == 0;
}

/* The address of the DISTO in use, when there is one and it is this one. */
static gboolean inUse(const BDADDR* address)
{
    static const BDADDR none;
    /* An all-zero gBDADDR means none in use, so the zero address never counts as in use. */
    return !sameAddress(&gBDADDR, &none) && sameAddress(address, &gBDADDR);
}

static gboolean failed(GError** error)
{
    if (!*error)
        return FALSE;
    logerr(*error);
    g_clear_error(error);
    return TRUE;
}

static RangefinderDeviceNode* findNode(const BDADDR* address)
{
    for (RangefinderDeviceNode* node = nodes; node; node = node->next) {
        if (sameAddress(&node->address, address))
            return node;
    }
    return NULL;
}

static RangefinderDeviceNode* findOrAddNode(const BDADDR* address)
{
    RangefinderDeviceNode* node = findNode(address);
    if (node)
        return node;
    /* Zero-filled, so every path starts null. */
    node = g_new0(RangefinderDeviceNode, 1);
    node->address = *address;
    RangefinderDeviceNode** tail = &nodes;
    while (*tail)
        tail = &(*tail)->next;
    *tail = node;
    return node;
}

static void replacePath(char** slot, const char* path)
{
    /* Frees the old copy first; the same path reported twice just gives a fresh copy. */
    g_free(*slot);
    *slot = g_strdup(path);
}

static gboolean deviceConnected(void)
{
    /* Reads the proxy's cached Connected property; no bus call is made. */
    return device && bluez_device1_get_connected(device);
}

/* ---- Handlers of property changes ---------------------------------------------------- */

static void onDistanceChanged(FreedesktopDBusProperties* proxy, const char* interface, GVariant* changed,
                              const char* const* invalidated, gpointer unused)
{
    (void)proxy;
    (void)interface;
    (void)invalidated;
    (void)unused;
    /* Only a byte-array Value is taken; other changed properties are ignored. */
    GVariant* value = g_variant_lookup_value(changed, "Value", G_VARIANT_TYPE_BYTESTRING);
    if (!value)
        return;
    gsize length = 0;
    const guint8* bytes = g_variant_get_fixed_array(value, &length, 1);
    /* Only a 4-byte value is a distance. The bytes are read as little-endian and copied into a
       float, so alignment and host byte order do not matter. Example: bytes 00 00 C0 3F give
       0x3FC00000, which is 1.5 metres. */
    if (length == 4 && gHandlers.distanceMeasured) {
        guint32 bits = 0;
        memcpy(&bits, bytes, sizeof bits);
        bits = GUINT32_FROM_LE(bits);
        float metres = 0.0f;
        memcpy(&metres, &bits, sizeof metres);
        /* The signal carries no user data, so the distance is reported for gBDADDR. */
        gHandlers.distanceMeasured(&gBDADDR, metres);
    }
    g_variant_unref(value);
}

/* The device's own changes, "Connected" among them, change nothing here: a DISTO that
   switches itself off is found not ready at the next measurement. */
static void onDeviceChanged(FreedesktopDBusProperties* proxy, const char* interface, GVariant* changed,
                            const char* const* invalidated, gpointer unused)
{
    (void)proxy;
    (void)interface;
    (void)invalidated;
    (void)unused;
    gboolean connected = FALSE;
    (void)g_variant_lookup(changed, "Connected", "b", &connected);
}

/* ---- Readiness -------------------------------------------------------------------------- */

static void startNotify(void)
{
    GError* error = NULL;
    /* Synchronous, so the main loop waits for BlueZ's answer; a failure is logged and the proxy
       kept. */
    bluez_gatt_characteristic1_call_start_notify_sync(distance, NULL, &error);
    failed(&error);
}

static void listenToDistance(void)
{
    g_signal_connect(distanceProperties, "properties-changed", G_CALLBACK(onDistanceChanged), NULL);
}

/* Creates the missing GATT proxies whose paths are known, and gives whether the DISTO in
   use is connected with all of them; raises deviceReady when it is and notify is set. */
static gboolean prepareLeicaDisto(gboolean notify)
{
    static const BDADDR none;
    /* With none in use nothing is made and the answer is not ready. */
    if (sameAddress(&gBDADDR, &none))
        return FALSE;
    RangefinderDeviceNode* node = findNode(&gBDADDR);
    if (node) {
        /* One error variable serves all four steps; failed clears it after each, so one failure
           does not stop the next step. */
        GError* error = NULL;
        if (!service && node->servicePath) {
            service = bluez_gatt_service1_proxy_new_sync(gDbusConnection, G_DBUS_PROXY_FLAGS_NONE, BluezName,
                                                         node->servicePath, NULL, &error);
            failed(&error);
        }
        if (!distance && node->distancePath) {
            distance = bluez_gatt_characteristic1_proxy_new_sync(gDbusConnection, G_DBUS_PROXY_FLAGS_NONE,
                                                                 BluezName, node->distancePath, NULL, &error);
            /* Notifications start only for a proxy made here; one that arrives through onProxy
               starts them there. */
            if (!failed(&error))
                startNotify();
        }
        if (!distanceProperties && node->distancePath) {
            distanceProperties = freedesktop_dbus_properties_proxy_new_sync(
                gDbusConnection, G_DBUS_PROXY_FLAGS_NONE, BluezName, node->distancePath, NULL, &error);
            if (!failed(&error))
                listenToDistance();
        }
        if (!command && node->commandPath) {
            command = bluez_gatt_characteristic1_proxy_new_sync(gDbusConnection, G_DBUS_PROXY_FLAGS_NONE,
                                                                BluezName, node->commandPath, NULL, &error);
            failed(&error);
        }
    }
    /* The device-properties proxy is not needed for readiness. */
    const gboolean ready = deviceConnected() && service && distance && distanceProperties && command;
    /* With notify false, as from a measurement, the check is silent; deviceReady can be raised
       more than once, on each later proxy arrival or connection once all are present. */
    if (ready && notify && gHandlers.deviceReady)
        gHandlers.deviceReady(&gBDADDR);
    return ready;
}

/* ---- Asynchronous proxy creations ------------------------------------------------------ */

/* Which proxy a creation is for, and for which DISTO. */
typedef enum {
    /* Tags each asynchronous creation so onProxy calls the matching finish function and fills the
       matching static. */
    DeviceSlot,
    DevicePropertiesSlot,
    ServiceSlot,
    DistanceSlot,
    DistancePropertiesSlot,
    CommandSlot,
} ProxySlot;

/* Allocated per request and freed by its callback; the address lets a late result be dropped when
   the rangefinder in use has changed. */
typedef struct PendingProxy
{
    BDADDR address;
    ProxySlot slot;
} PendingProxy;

static PendingProxy* pending(const BDADDR* address, ProxySlot slot)
{
    PendingProxy* request = g_new(PendingProxy, 1);
    request->address = *address;
    request->slot = slot;
    return request;
}

static GObject** slotOf(ProxySlot slot)
{
    /* CommandSlot leaves the switch for the final return, so every slot maps to one static
       pointer. */
    switch (slot) {
    case DeviceSlot:
        return (GObject**)&device;
    case DevicePropertiesSlot:
        return (GObject**)&deviceProperties;
    case ServiceSlot:
        return (GObject**)&service;
    case DistanceSlot:
        return (GObject**)&distance;
    case DistancePropertiesSlot:
        return (GObject**)&distanceProperties;
    case CommandSlot:
        break;
    }
    return (GObject**)&command;
}

static void onConnected(GObject* source, GAsyncResult* result, gpointer data)
{
    PendingProxy* request = data;
    GError* error = NULL;
    bluez_device1_call_connect_finish(BLUEZ_DEVICE1(source), result, &error);
    if (failed(&error)) {
        /* Reported only while this address is still in use, when gBDADDR equals the request's
           address. */
        if (inUse(&request->address) && gHandlers.connectFailed)
            gHandlers.connectFailed(&gBDADDR);
    } else if (inUse(&request->address)) {
        prepareLeicaDisto(TRUE);
    }
    g_free(request);
}

/* The device proxy is there: trust the DISTO, then connect it unless it is connected. */
static void connectDevice(const PendingProxy* request)
{
    if (!bluez_device1_get_trusted(device))
        bluez_device1_set_trusted(device, TRUE);
    /* Already connected: Connect is skipped and readiness is checked at once. */
    if (deviceConnected()) {
        prepareLeicaDisto(TRUE);
        return;
    }
    /* A new request goes with the call because onProxy frees its own request after this returns. */
    bluez_device1_call_connect(device, NULL, onConnected, pending(&request->address, DeviceSlot));
}

static void onProxy(GObject* source, GAsyncResult* result, gpointer data)
{
    (void)source;
    PendingProxy* request = data;
    GError* error = NULL;
    GObject* proxy = NULL;
    /* Each case must use the finish function of the creation that createProxy started for the same
       slot. */
    switch (request->slot) {
    case DeviceSlot:
        proxy = (GObject*)bluez_device1_proxy_new_finish(result, &error);
        break;
    case DevicePropertiesSlot:
    case DistancePropertiesSlot:
        proxy = (GObject*)freedesktop_dbus_properties_proxy_new_finish(result, &error);
        break;
    case ServiceSlot:
        proxy = (GObject*)bluez_gatt_service1_proxy_new_finish(result, &error);
        break;
    case DistanceSlot:
    case CommandSlot:
        proxy = (GObject*)bluez_gatt_characteristic1_proxy_new_finish(result, &error);
        break;
    }
    if (failed(&error)) {
        g_free(request);
        return;
    }
    GObject** slot = slotOf(request->slot);
    if (!inUse(&request->address)) {
        /* The DISTO was let go, or another took its place, while the proxy was made. */
        g_object_unref(proxy);
        g_free(request);
        return;
    }
    if (*slot) {
        /* The readiness step, or an earlier use, made this proxy already: the first one
           stays, with its notification and its signal. */
        g_object_unref(proxy);
        /* The device-properties slot plays no part in readiness, so a duplicate there triggers no
           check. */
        if (request->slot != DevicePropertiesSlot)
            prepareLeicaDisto(TRUE);
        g_free(request);
        return;
    }
    *slot = proxy;
    switch (request->slot) {
    /* The device proxy leads to trust and connect; the device-properties proxy only gets its
       signal handler. */
    case DeviceSlot:
        connectDevice(request);
        break;
    case DevicePropertiesSlot:
        g_signal_connect(deviceProperties, "properties-changed", G_CALLBACK(onDeviceChanged), NULL);
        break;
    case DistanceSlot:
        startNotify();
        prepareLeicaDisto(TRUE);
        break;
    case DistancePropertiesSlot:
        listenToDistance();
        prepareLeicaDisto(TRUE);
        break;
    case ServiceSlot:
    case CommandSlot:
        prepareLeicaDisto(TRUE);
        break;
    }
    g_free(request);
}

static void createProxy(ProxySlot slot, const char* path)
{
    /* Records gBDADDR now, so onProxy can tell whether the result still belongs to the rangefinder
       in use. */
    PendingProxy* request = pending(&gBDADDR, slot);
    switch (slot) {
    case DeviceSlot:
        bluez_device1_proxy_new(gDbusConnection, G_DBUS_PROXY_FLAGS_NONE, BluezName, path, NULL, onProxy, request);
        break;
    case DevicePropertiesSlot:
    case DistancePropertiesSlot:
        freedesktop_dbus_properties_proxy_new(gDbusConnection, G_DBUS_PROXY_FLAGS_NONE, BluezName, path, NULL,
                                              onProxy, request);
        break;
    case ServiceSlot:
        bluez_gatt_service1_proxy_new(gDbusConnection, G_DBUS_PROXY_FLAGS_NONE, BluezName, path, NULL, onProxy,
                                      request);
        break;
    case DistanceSlot:
    case CommandSlot:
        bluez_gatt_characteristic1_proxy_new(gDbusConnection, G_DBUS_PROXY_FLAGS_NONE, BluezName, path, NULL,
                                             onProxy, request);
        break;
    }
}

/* ---- The operations --------------------------------------------------------------------- */

int checkLeicaDisto(const RangefinderDeviceRecord* record)
{
    /* Only the first five characters count, so "DISTO" and "DISTOx" both match; a null record
       gives 0. */
    return record && strncmp(record->name, "DISTO", 5) == 0 ? 1 : 0;
}

void useLeicaDisto(const BDADDR* address)
{
    /* Without the bus no proxy can be made, and the request is dropped, not kept for later. */
    if (!address || !gDbusConnection)
        return;
    RangefinderDeviceNode* node = findOrAddNode(address);
    if (!node->devicePath) {
        bdaddr_t converted;
        /* ba2str prints b[5] first, as the path needs; the colons at 2, 5, 8, 11 and 14 then
           become underscores. Example: hci0 and AA:BB:CC:DD:EE:FF give
           "/org/bluez/hci0/dev_AA_BB_CC_DD_EE_FF". */
        memcpy(converted.b, address->b, sizeof converted.b);
        char text[18];
        ba2str(&converted, text);
        for (int i = 2; i < 17; i += 3)
            text[i] = '_';
        /* Built once, so the adapter in the path is the one chosen at this device's first use. */
        node->devicePath = g_strconcat(gObjectPathPrefix, "/dev_", text, NULL);
    }
    /* Both creations are under way together; their results may arrive in either order, and onProxy
       handles each by its slot. */
    createProxy(DeviceSlot, node->devicePath);
    createProxy(DevicePropertiesSlot, node->devicePath);
}

static void release(GObject** slot, GCallback handler)
{
    if (!*slot)
        return;
    /* The module's handler is disconnected first, so a signal from a proxy still referenced
       elsewhere cannot reach it; g_clear_object then drops the reference and nulls the static. */
    if (handler)
        g_signal_handlers_disconnect_by_func(*slot, (gpointer)handler, NULL);
    g_clear_object(slot);
}

void stopUsingLeicaDisto(const BDADDR* address)
{
    /* Only the rangefinder in use is let go; the node and its paths stay for the next use. */
    if (!address || !inUse(address))
        return;
    GError* error = NULL;
    /* GATT proxies go first, notifications are stopped before the distance proxy is dropped, and
       the device is disconnected before its own proxy goes. */
    release((GObject**)&command, NULL);
    release((GObject**)&distanceProperties, G_CALLBACK(onDistanceChanged));
    if (distance) {
        bluez_gatt_characteristic1_call_stop_notify_sync(distance, NULL, &error);
        failed(&error);
        release((GObject**)&distance, NULL);
    }
    release((GObject**)&service, NULL);
    release((GObject**)&deviceProperties, G_CALLBACK(onDeviceChanged));
    if (deviceConnected()) {
        bluez_device1_call_disconnect_sync(device, NULL, &error);
        failed(&error);
    }
    release((GObject**)&device, NULL);
}

void makeDistanceMeasurementLeicaDisto(const BDADDR* address)
{
    /* A silent readiness check, which may still make missing proxies synchronously; if anything is
       missing or the device is not connected, nothing is written and nothing is reported. */
    if (!address || !inUse(address) || !prepareLeicaDisto(FALSE))
        return;
    static const guint8 measure[] = {0x00, 0x67};
    GVariant* value = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, measure, sizeof measure, 1);
    GVariant* options = g_variant_new_array(G_VARIANT_TYPE("{sv}"), NULL, 0);
    GError* error = NULL;
    /* Synchronous write with no options; a failure is only logged, and the distance, if any,
       arrives later through onDistanceChanged. */
    bluez_gatt_characteristic1_call_write_value_sync(command, value, options, NULL, &error);
    failed(&error);
}

void onGattServiceLeicaDisto(const char* objectPath, const char* uuid)
{
    BDADDR address;
    /* Only the distance service is kept; the address comes from the path, so a path not below a
       device is ignored. */
    if (!objectPath || !uuid || strcmp(uuid, DistanceService) != 0 || bluezURL2BDADDR(objectPath, &address) != 0)
        return;
    /* Adds a node, so services of devices never used are remembered and a later use finds the
       path. */
    RangefinderDeviceNode* node = findOrAddNode(&address);
    replacePath(&node->servicePath, objectPath);
    /* For the rangefinder in use the proxy is made at once; otherwise only the path is stored for
       prepareLeicaDisto. */
    if (inUse(&address) && gDbusConnection)
        createProxy(ServiceSlot, objectPath);
}

void onGattCharacteristicLeicaDisto(const char* objectPath, const char* uuid)
{
    BDADDR address;
    if (!objectPath || !uuid || bluezURL2BDADDR(objectPath, &address) != 0)
        return;
    /* Unlike services, characteristics need a node already made by use or by a service report; one
       reported before both is dropped. */
    RangefinderDeviceNode* node = findNode(&address);
    if (!node)
        return;
    const gboolean current = inUse(&address) && gDbusConnection;
    /* Characteristics with other UUIDs are ignored. */
    if (strcmp(uuid, DistanceCharacteristic) == 0) {
        replacePath(&node->distancePath, objectPath);
        if (current) {
            createProxy(DistanceSlot, objectPath);
            createProxy(DistancePropertiesSlot, objectPath);
        }
    } else if (strcmp(uuid, CommandCharacteristic) == 0) {
        replacePath(&node->commandPath, objectPath);
        if (current)
            createProxy(CommandSlot, objectPath);
    }
}

int getLeicaConnectionStatus(void)
{
    /* 1 only while a device proxy exists and its cached Connected property is true. */
    return deviceConnected() ? 1 : 0;
}
