#pragma once

#include <QMainWindow>

class QLabel;

// The picture on the screen while the instrument starts: building every model and screen
// takes a noticeable time after power-on, so the start-up shows this window first and
// deletes it once the main window takes over. It shows itself when created.
class PlaceholderWindow : public QMainWindow
{
    Q_OBJECT

public:
    PlaceholderWindow();
    ~PlaceholderWindow() override;

private:
    // Owned: deleted by the destructor.
    QLabel* m_picture;
};
