#pragma once

class QLabel;
class QWidget;

// The translucent grey label over the whole screen behind a prompt, hidden; a child of
// the parent (which may be null).
QLabel* CreateDimmedBackground(QWidget* parent);
