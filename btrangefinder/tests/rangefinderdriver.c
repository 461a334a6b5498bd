/* An application of the rangefinder library for the scenario tests: registers the Leica
   DISTO family on its own main loop, takes commands on standard input, one a line,

       use AA:BB:CC:DD:EE:FF   useRangefinder
       measure                 makeDistanceMeasurement
       stop                    stopRangefinder
       scan                    scanRangefinders
       register                registerApplication again, with the same tables
       inuse                   prints "inUse" and gBDADDR
       quit                    ends (so does the end of the input)

   answers each with "ok <command>" once the call has returned, and prints one line per
   handler call:

       discoveringChanged 0|1
       deviceFound AA:BB:CC:DD:EE:FF <name>
       deviceReady AA:BB:CC:DD:EE:FF
       connectFailed AA:BB:CC:DD:EE:FF
       distanceMeasured AA:BB:CC:DD:EE:FF <metres>
       logError <message>

   Usage: btrangefinder-driver [scan seconds [adapter index]] */

#include "btrangefinder.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static GMainLoop* loop;
static GMainContext* context;
static unsigned scanSeconds = 1;
static int adapterIndex;

static void printAddress(const char* event, const BDADDR* address)
{
    printf("%s %02X:%02X:%02X:%02X:%02X:%02X", event, address->b[5], address->b[4], address->b[3], address->b[2],
           address->b[1], address->b[0]);
}

static void onDiscoveringChanged(gboolean discovering)
{
    printf("discoveringChanged %d\n", discovering ? 1 : 0);
}

static void onDeviceFound(const BDADDR* address, const char* name)
{
    printAddress("deviceFound", address);
    printf(" %s\n", name);
}

static void onDeviceReady(const BDADDR* address)
{
    printAddress("deviceReady", address);
    printf("\n");
}

static void onConnectFailed(const BDADDR* address)
{
    printAddress("connectFailed", address);
    printf("\n");
}

static void onDistanceMeasured(const BDADDR* address, float metres)
{
    printAddress("distanceMeasured", address);
    printf(" %.3f\n", (double)metres);
}

static void onLogError(void* origin, int severity, const char* message)
{
    printf("logError %s%s\n", origin == NULL && severity == 1 ? "" : "(unexpected arguments) ", message);
}

static const RangefinderHandlers handlers = {
    onDiscoveringChanged, onDeviceFound, onDeviceReady, onConnectFailed, onDistanceMeasured, onLogError,
};

static gboolean parseAddress(const char* text, BDADDR* address)
{
    unsigned bytes[6];
    char end;
    if (sscanf(text, "%2x:%2x:%2x:%2x:%2x:%2x%c", &bytes[5], &bytes[4], &bytes[3], &bytes[2], &bytes[1],
               &bytes[0], &end) != 6)
        return FALSE;
    for (int i = 0; i < 6; ++i)
        address->b[i] = (uint8_t)bytes[i];
    return TRUE;
}

static void run(const char* line)
{
    BDADDR address;
    if (strncmp(line, "use ", 4) == 0 && parseAddress(line + 4, &address))
        useRangefinder(&address);
    else if (strcmp(line, "measure") == 0)
        makeDistanceMeasurement();
    else if (strcmp(line, "stop") == 0)
        stopRangefinder();
    else if (strcmp(line, "scan") == 0)
        scanRangefinders();
    else if (strcmp(line, "inuse") == 0) {
        printAddress("inUse", &gBDADDR);
        printf("\n");
    } else if (strcmp(line, "register") == 0)
        registerApplication(context, leicaDistoOperations, &handlers, scanSeconds, adapterIndex);
    else if (strcmp(line, "quit") == 0)
        g_main_loop_quit(loop);
    else {
        printf("unknown command %s\n", line);
        return;
    }
    printf("ok %s\n", line);
}

static gboolean onInput(GIOChannel* channel, GIOCondition condition, gpointer unused)
{
    (void)condition;
    (void)unused;
    char* line = NULL;
    gsize terminator = 0;
    const GIOStatus status = g_io_channel_read_line(channel, &line, NULL, &terminator, NULL);
    if (status == G_IO_STATUS_NORMAL && line) {
        line[terminator] = '\0';
        run(line);
    }
    g_free(line);
    if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
        g_main_loop_quit(loop);
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

int main(int argc, char** argv)
{
    setvbuf(stdout, NULL, _IOLBF, 0);
    if (argc > 1)
        scanSeconds = (unsigned)strtoul(argv[1], NULL, 10);
    if (argc > 2)
        adapterIndex = atoi(argv[2]);

    /* The library's work runs in this context, pushed as the thread's default so that the
       completions of its asynchronous calls come here too. */
    context = g_main_context_new();
    g_main_context_push_thread_default(context);
    loop = g_main_loop_new(context, FALSE);

    GIOChannel* input = g_io_channel_unix_new(0);
    GSource* watch = g_io_create_watch(input, G_IO_IN | G_IO_HUP | G_IO_ERR);
    g_source_set_callback(watch, G_SOURCE_FUNC(onInput), NULL, NULL);
    g_source_attach(watch, context);

    registerApplication(context, leicaDistoOperations, &handlers, scanSeconds, adapterIndex);
    g_main_loop_run(loop);

    g_source_destroy(watch);
    g_source_unref(watch);
    g_io_channel_unref(input);
    g_main_loop_unref(loop);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return 0;
}
