#pragma once

#include <QSize>

class QPainter;

// What a picture shows. Square icons are drawn on a 100 x 100 grid scaled to their size;
// the wide pictures (switches, report images, screen pictures) are drawn at their own size.
enum class Motif
{
    // Round badges with a white symbol.
    DialogClose, DialogApply, Fail, Success, RedCross, Selected, Unselected, Clear,
    Info, Help, Shutdown, Power, GoLeft, GoRight, GoUp, GoDown,
    // Arrows on a blue tile, and plain arrows.
    ArrowLeft, ArrowRight, ArrowUp, ArrowDown, DoubleArrowLeft, DoubleArrowRight,
    PlainArrowLeft, PlainCross,
    // Objects.
    Hourglass, FirmwareChip, Screenshot, BluetoothActive, BluetoothOn, BluetoothOff,
    Funnel, Protractor, Pause, Play, Warning, Gear, BlackGear, Home, Sliders,
    DocumentSearch, Pencil, SoundOn, SoundOff, Satellite, Network, MicrowaveDish,
    MicrowaveLink, Checklist, Eye, Camera, CameraOn, CameraOff, Floppy, Target, Crosshair,
    CellTower, ZoomIn, ZoomOut, Magnifier, SpiritLevel, User, SwitchOn, SwitchOff, Key,
    Compass, TapeMeasure, Bin, Monitor, FactoryReset, BatteryPlug, Folder, FileManager,
    BrightnessUp, BrightnessDown, Clock, Reset, RadioSelected, RadioUnselected,
    // Large pictures.
    Skyline, AlignerBackground, ReportTitle, ReportLogo, UnitFlat, UnitTilted, StartUp,
};

// Paints the motif over the whole of a picture of the given size.
void PaintMotif(QPainter& painter, Motif motif, const QSize& size);
