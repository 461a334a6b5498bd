#!/usr/bin/python3
"""The rangefinder library against a fake BlueZ.

Each scenario starts python-dbusmock's bluez5 template on a private system bus (never the
machine's own), with the adapter hci0 and the devices "DISTO D2" and "Phone", adds the
DISTO's GATT service and characteristics where it needs them, and runs the driver program
(rangefinderdriver.c) on that bus. It checks the lines the driver prints for the
library's handler calls and the calls the mock recorded.

Usage: bluez_scenarios.py <btrangefinder-driver> [unittest arguments]
"""

import os
import select
import subprocess
import sys
import time
import unittest

import dbus
import dbusmock

DRIVER = None

BLUEZ = 'org.bluez'
MOCK = dbusmock.MOCK_IFACE
OBJECT_MANAGER = 'org.freedesktop.DBus.ObjectManager'
PROPERTIES = 'org.freedesktop.DBus.Properties'
ADAPTER = 'org.bluez.Adapter1'
DEVICE = 'org.bluez.Device1'
SERVICE = 'org.bluez.GattService1'
CHARACTERISTIC = 'org.bluez.GattCharacteristic1'

DISTO = 'AA:BB:CC:DD:EE:FF'
PHONE = '11:22:33:44:55:66'
ADAPTER_PATH = '/org/bluez/hci0'
DEVICE_PATH = ADAPTER_PATH + '/dev_AA_BB_CC_DD_EE_FF'
SERVICE_PATH = DEVICE_PATH + '/service000c'
DISTANCE_PATH = SERVICE_PATH + '/char000d'
COMMAND_PATH = SERVICE_PATH + '/char0010'

SERVICE_UUID = '3ab10100-f831-4395-b29d-570977d5bf94'
DISTANCE_UUID = '3ab10101-f831-4395-b29d-570977d5bf94'
COMMAND_UUID = '3ab10109-f831-4395-b29d-570977d5bf94'

# Long enough for a loaded machine; a scenario that works ends far sooner.
TIMEOUT = 30.0


class Driver:
    """The driver program, its lines read as they come."""

    def __init__(self, scan_seconds=1, adapter=0):
        self.process = subprocess.Popen([DRIVER, str(scan_seconds), str(adapter)],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.lines = []
        self._pending = b''
        self._read = 0

    def _read_more(self, deadline):
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            return False
        ready, _, _ = select.select([self.process.stdout], [], [], remaining)
        if not ready:
            return False
        chunk = os.read(self.process.stdout.fileno(), 65536)
        if not chunk:
            return False
        self._pending += chunk
        *whole, self._pending = self._pending.split(b'\n')
        self.lines += [line.decode('utf-8', 'replace') for line in whole]
        return True

    def wait_for(self, line, timeout=TIMEOUT):
        """Waits for the line after the ones already waited for; gives the time it came."""
        deadline = time.monotonic() + timeout
        while True:
            while self._read < len(self.lines):
                self._read += 1
                if self.lines[self._read - 1] == line:
                    return time.monotonic()
            if not self._read_more(deadline):
                raise AssertionError(f'no line "{line}" within {timeout} s; lines: {self.lines}')

    def settle(self, seconds):
        """Reads whatever comes for a while."""
        deadline = time.monotonic() + seconds
        while self._read_more(deadline):
            pass

    def command(self, command):
        self.process.stdin.write(command.encode() + b'\n')
        self.process.stdin.flush()
        self.wait_for('ok ' + command)

    def count(self, line):
        return self.lines.count(line)

    def errors(self):
        return [line for line in self.lines if line.startswith('logError ')]

    def close(self):
        """Ends the driver; it must end cleanly (the sanitizers report through its status)."""
        if self.process.poll() is None:
            try:
                self.process.stdin.write(b'quit\n')
                self.process.stdin.close()
            except BrokenPipeError:
                pass
        try:
            status = self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise
        self.settle(0.1)
        self.process.stdout.close()
        return status


class BluezScenarios(dbusmock.DBusTestCase):

    @classmethod
    def setUpClass(cls):
        cls.start_system_bus()
        address = os.environ.get('DBUS_SYSTEM_BUS_ADDRESS', '')
        if not address or 'run/dbus/system_bus_socket' in address:
            raise RuntimeError('no private system bus: ' + address)
        cls.dbus_con = cls.get_dbus(system_bus=True)

    def setUp(self):
        self.driver = None
        self.mock_process = None

    def tearDown(self):
        if self.driver:
            status = self.driver.close()
            self.assertEqual(status, 0, f'driver status {status}; lines: {self.driver.lines}')
        if self.mock_process:
            self.mock_process.terminate()
            self.mock_process.wait()

    # ---- The fake BlueZ --------------------------------------------------------------

    def start_bluez(self, adapter=True):
        self.mock_process, self.mock = self.spawn_server_template('bluez5', {}, stdout=subprocess.DEVNULL)
        if not adapter:
            return
        self.mock.AddAdapter('hci0', 'instrument', dbus_interface='org.bluez.Mock')
        self.mock.AddDevice('hci0', DISTO, 'DISTO D2', dbus_interface='org.bluez.Mock')
        self.mock.AddDevice('hci0', PHONE, 'Phone', dbus_interface='org.bluez.Mock')
        # The template's discovery reads a filter that only SetDiscoveryFilter creates.
        self.adapter().SetDiscoveryFilter(dbus.Dictionary({}, signature='sv'), dbus_interface=ADAPTER)
        self.adapter().ClearCalls(dbus_interface=MOCK)

    def bluez_object(self, path):
        return self.dbus_con.get_object(BLUEZ, path)

    def adapter(self):
        return self.bluez_object(ADAPTER_PATH)

    def device(self):
        return self.bluez_object(DEVICE_PATH)

    def calls(self, path, method):
        return [list(args) for _, args in self.bluez_object(path).GetMethodCalls(method, dbus_interface=MOCK)]

    def gatt_objects(self):
        return [
            (SERVICE_PATH, SERVICE, {
                'UUID': dbus.String(SERVICE_UUID),
                'Primary': dbus.Boolean(True),
                'Device': dbus.ObjectPath(DEVICE_PATH),
            }, []),
            (DISTANCE_PATH, CHARACTERISTIC, {
                'UUID': dbus.String(DISTANCE_UUID),
                'Service': dbus.ObjectPath(SERVICE_PATH),
                'Value': dbus.Array([], signature='y'),
                'Flags': dbus.Array(['notify'], signature='s'),
            }, [('StartNotify', '', '', ''), ('StopNotify', '', '', '')]),
            (COMMAND_PATH, CHARACTERISTIC, {
                'UUID': dbus.String(COMMAND_UUID),
                'Service': dbus.ObjectPath(SERVICE_PATH),
                'Value': dbus.Array([], signature='y'),
                'Flags': dbus.Array(['write'], signature='s'),
            }, [('WriteValue', 'aya{sv}', '', '')]),
        ]

    def add_gatt(self, announce):
        """The DISTO's measurement service and its two characteristics; BlueZ announces
        them with InterfacesAdded as it resolves the device's services."""
        for path, interface, properties, methods in self.gatt_objects():
            self.mock.AddObject(path, interface, properties, methods, dbus_interface=MOCK)
        if announce:
            self.announce_gatt()

    def announce_gatt(self):
        for path, interface, properties, _ in self.gatt_objects():
            interfaces = dbus.Dictionary({interface: dbus.Dictionary(properties, signature='sv')}, signature='sa{sv}')
            self.mock.EmitSignal(OBJECT_MANAGER, 'InterfacesAdded', 'oa{sa{sv}}',
                                 [dbus.ObjectPath(path), interfaces], dbus_interface=MOCK)

    def notify_value(self, data):
        self.bluez_object(DISTANCE_PATH).EmitSignal(
            PROPERTIES, 'PropertiesChanged', 'sa{sv}as',
            [CHARACTERISTIC, dbus.Dictionary({'Value': dbus.Array(data, signature='y')}, signature='sv'),
             dbus.Array([], signature='s')],
            dbus_interface=MOCK)

    def start_driver(self, scan_seconds=1, adapter=0):
        self.driver = Driver(scan_seconds, adapter)
        return self.driver

    # ---- Discovery -----------------------------------------------------------------------

    def test_finds_the_disto_and_scans_for_the_scan_time(self):
        self.start_bluez()
        driver = self.start_driver(scan_seconds=1)
        driver.wait_for('discoveringChanged 1')
        driver.wait_for('discoveringChanged 0')
        driver.settle(0.3)

        found = [line for line in driver.lines if line.startswith('deviceFound')]
        self.assertEqual(found, ['deviceFound AA:BB:CC:DD:EE:FF DISTO D2'])
        self.assertEqual(len(self.calls(ADAPTER_PATH, 'StartDiscovery')), 1)
        self.assertEqual(len(self.calls(ADAPTER_PATH, 'StopDiscovery')), 1)
        self.assertEqual(driver.errors(), [])

    def test_a_new_scan_replaces_the_pending_stop(self):
        self.start_bluez()
        driver = self.start_driver(scan_seconds=4)
        started = driver.wait_for('discoveringChanged 1')
        driver.settle(max(0.0, started + 2.0 - time.monotonic()))
        # Still discovering: no second StartDiscovery, but the scan time starts again.
        driver.command('scan')
        rescanned = time.monotonic()
        stopped = driver.wait_for('discoveringChanged 0')
        self.assertEqual(len(self.calls(ADAPTER_PATH, 'StartDiscovery')), 1)
        # The first scan's stop would have come about 2 s after the second scan began;
        # the second one's comes a whole scan time (4 s, to the second) after it.
        self.assertGreater(stopped - rescanned, 3.5, driver.lines)
        self.assertEqual(len(self.calls(ADAPTER_PATH, 'StopDiscovery')), 1)

    def test_a_second_registration_lists_the_objects_again(self):
        self.start_bluez()
        self.add_gatt(announce=False)
        driver = self.start_driver(scan_seconds=1)
        driver.wait_for('deviceFound AA:BB:CC:DD:EE:FF DISTO D2')
        driver.wait_for('discoveringChanged 0')
        driver.command('register')
        driver.wait_for('deviceFound AA:BB:CC:DD:EE:FF DISTO D2')
        driver.settle(0.5)
        self.assertEqual(driver.count('deviceFound AA:BB:CC:DD:EE:FF DISTO D2'), 2)
        # The listing also gave the DISTO's GATT paths to the family: once in use, it is
        # ready without BlueZ announcing them.
        driver.command('use ' + DISTO)
        driver.wait_for('deviceReady ' + DISTO)
        self.assertEqual(driver.errors(), [])

    def test_a_registration_during_the_set_up_makes_no_second_set_up(self):
        self.start_bluez()
        driver = self.start_driver(scan_seconds=1)
        # At once: the set-up is still connecting to the bus.
        driver.command('register')
        driver.wait_for('discoveringChanged 1')
        driver.wait_for('discoveringChanged 0')
        driver.settle(0.5)
        # Every event once: one set-up, one set of signal connections.
        self.assertEqual(driver.count('discoveringChanged 1'), 1, driver.lines)
        self.assertEqual(driver.count('discoveringChanged 0'), 1, driver.lines)
        self.assertEqual(len(self.calls(ADAPTER_PATH, 'StartDiscovery')), 1)

    # ---- The DISTO in use ----------------------------------------------------------------

    def test_connects_measures_and_lets_go(self):
        self.start_bluez()
        driver = self.start_driver()
        driver.wait_for('discoveringChanged 0')
        # Listed by BlueZ only once it has resolved the connected DISTO's services.
        self.add_gatt(announce=False)
        self.assertFalse(self.device().Get(DEVICE, 'Trusted', dbus_interface=PROPERTIES))

        driver.command('use ' + DISTO)
        connected = lambda: self.calls(DEVICE_PATH, 'Connect')
        deadline = time.monotonic() + TIMEOUT
        while not connected() and time.monotonic() < deadline:
            driver.settle(0.05)
        self.assertEqual(len(connected()), 1)
        self.assertTrue(self.device().Get(DEVICE, 'Trusted', dbus_interface=PROPERTIES))
        # Connected, but the GATT objects are not known yet: not ready, nothing written.
        driver.command('measure')
        self.assertEqual(self.calls(COMMAND_PATH, 'WriteValue'), [])
        self.assertEqual(driver.count('deviceReady ' + DISTO), 0)

        self.announce_gatt()
        driver.wait_for('deviceReady ' + DISTO)
        driver.settle(0.5)
        self.assertEqual(len(self.calls(DISTANCE_PATH, 'StartNotify')), 1)

        driver.command('measure')
        self.assertEqual(self.calls(COMMAND_PATH, 'WriteValue'), [[[0x00, 0x67], {}]])
        self.notify_value([0x00, 0x00, 0x20, 0x41])
        driver.wait_for('distanceMeasured AA:BB:CC:DD:EE:FF 10.000')
        # Values of any other length are no distance: the next line is the next good one.
        self.notify_value([0x00, 0x00])
        self.notify_value([0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0x20, 0x41])
        self.notify_value([0x00, 0x00, 0xC0, 0x3F])
        driver.wait_for('distanceMeasured AA:BB:CC:DD:EE:FF 1.500')
        self.assertEqual(len([line for line in driver.lines if line.startswith('distanceMeasured')]), 2)

        driver.command('stop')
        self.assertEqual(len(self.calls(DISTANCE_PATH, 'StopNotify')), 1)
        self.assertEqual(len(self.calls(DEVICE_PATH, 'Disconnect')), 1)
        driver.command('inuse')
        self.assertEqual(driver.lines[-2], 'inUse 00:00:00:00:00:00')
        driver.command('measure')
        self.assertEqual(len(self.calls(COMMAND_PATH, 'WriteValue')), 1)

        # Used again: the stored paths give the GATT proxies at once.
        driver.command('use ' + DISTO)
        driver.wait_for('deviceReady ' + DISTO)
        self.assertEqual(len(self.calls(DEVICE_PATH, 'Connect')), 2)
        driver.command('measure')
        self.assertEqual(len(self.calls(COMMAND_PATH, 'WriteValue')), 2)
        self.assertEqual(driver.errors(), [])

    def test_a_failed_connection_is_reported(self):
        self.start_bluez()
        self.add_gatt(announce=True)
        self.device().AddMethod(DEVICE, 'Connect', '', '',
                                'raise dbus.exceptions.DBusException("Page Timeout", '
                                'name="org.bluez.Error.Failed")', dbus_interface=MOCK)
        driver = self.start_driver()
        driver.wait_for('discoveringChanged 0')
        driver.command('use ' + DISTO)
        driver.wait_for('connectFailed ' + DISTO)
        errors = driver.errors()
        self.assertEqual(len(errors), 1, driver.lines)
        self.assertIn('org.bluez.Error.Failed', errors[0])
        self.assertIn('Page Timeout', errors[0])
        # Never connected, never ready: a measurement sends nothing.
        driver.command('measure')
        self.assertEqual(self.calls(COMMAND_PATH, 'WriteValue'), [])
        self.assertEqual(driver.count('deviceReady ' + DISTO), 0)

    def test_another_disto_takes_the_place_of_the_one_in_use(self):
        self.start_bluez()
        self.add_gatt(announce=True)
        other = '00:11:22:33:44:55'
        self.mock.AddDevice('hci0', other, 'DISTO X4', dbus_interface='org.bluez.Mock')
        driver = self.start_driver()
        driver.wait_for('discoveringChanged 0')
        driver.command('use ' + DISTO)
        driver.wait_for('deviceReady ' + DISTO)

        driver.command('use ' + other)
        # The first DISTO was let go before the other one was taken.
        self.assertEqual(len(self.calls(DISTANCE_PATH, 'StopNotify')), 1)
        self.assertEqual(len(self.calls(DEVICE_PATH, 'Disconnect')), 1)
        other_path = ADAPTER_PATH + '/dev_00_11_22_33_44_55'
        deadline = time.monotonic() + TIMEOUT
        while not self.calls(other_path, 'Connect') and time.monotonic() < deadline:
            driver.settle(0.05)
        # The other DISTO has no GATT objects: not ready, and nothing goes to the first.
        driver.command('measure')
        self.assertEqual(self.calls(COMMAND_PATH, 'WriteValue'), [])
        self.assertEqual(driver.errors(), [])

    # ---- No BlueZ --------------------------------------------------------------------

    def test_without_an_adapter_the_errors_are_reported(self):
        self.start_bluez(adapter=False)
        driver = self.start_driver()
        deadline = time.monotonic() + TIMEOUT
        while not driver.errors() and time.monotonic() < deadline:
            driver.settle(0.1)
        self.assertTrue(driver.errors(), driver.lines)
        driver.command('scan')
        driver.command('use ' + DISTO)
        driver.command('measure')
        driver.command('stop')

    def test_without_bluez_the_errors_are_reported(self):
        driver = self.start_driver()
        deadline = time.monotonic() + TIMEOUT
        while not driver.errors() and time.monotonic() < deadline:
            driver.settle(0.1)
        self.assertTrue(driver.errors(), driver.lines)
        driver.command('scan')
        driver.command('use ' + DISTO)
        driver.command('measure')
        driver.command('stop')
        driver.command('register')


if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    DRIVER = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0], '-v'] + sys.argv[2:])
