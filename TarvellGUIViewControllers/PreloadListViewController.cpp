/*
 * Fills a touch list with the entries that a derived class provides through six pure virtual
 * hooks, and lets the technician pick one. A model, a list or a screen update only sets a flag;
 * the next animation tick does the rebuild: it clears the rows, turns Accept off, forgets the
 * pick, sorts the entries by distance from the stored position and adds one row per entry. A
 * selected row is passed to Pick, and Accept is enabled if that succeeds. Accept hands the pick on
 * through TakePick and goes back a screen. The connections are made only in AttachRows, so the
 * buttons and selections do nothing until it is called.
 */
#include "PreloadListViewController.h"

#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IViewManager.h"

#include <QAbstractItemDelegate>
#include <QDebug>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

namespace
{
// Runs inside the base initializer, so a null model throws before ViewController is ever built
// with it.
IObservableModel* RequiredModel(IObservableModel* model)
{
    if (!model)
        throw ExceptionCodeBadArgument;
    return model;
}
}

PreloadListViewController::PreloadListViewController(IObservableModel* model, IGeolocation* position,
                                                     QListWidget* list, QPushButton* accept, QPushButton* up,
                                                     QPushButton* down, const char* name)
    : ViewController(RequiredModel(model))
    , m_position(position)
    , m_list(list)
    , m_acceptButton(accept)
    , m_upButton(up)
    , m_downButton(down)
    , m_name(name)
{
    // When a constructor throws, this class's destructor does not run, so Disconnect is called
    // here before the throw.
    if (!position || !list || !accept || !up || !down) {
        Disconnect();
        throw ExceptionCodeBadArgument;
    }
}

PreloadListViewController::~PreloadListViewController()
{
    Disconnect();
}

// Once the list is its parent, the delegate is deleted together with the list.
void PreloadListViewController::AttachRows(QAbstractItemDelegate* delegate)
{
    delegate->setParent(m_list);
    m_list->setItemDelegate(delegate);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectItems);
    // A row touched near the list's edge must not scroll the list under the finger.
    m_list->setAutoScroll(false);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PreloadListViewController::SelectionChanged);
    connect(m_acceptButton, &QPushButton::clicked, this, &PreloadListViewController::AcceptButtonClicked);
    connect(m_upButton, &QPushButton::clicked, this, &PreloadListViewController::UpButtonClicked);
    connect(m_downButton, &QPushButton::clicked, this, &PreloadListViewController::DownButtonClicked);
    m_acceptButton->setEnabled(false);
}

void PreloadListViewController::Construct(IApplicationModel* applicationModel)
{
    // Without a model or a buzzer driver, no widget is registered, but the model is still kept and
    // a rebuild is still requested.
    if (applicationModel && applicationModel->GetBuzzerDriver()) {
        IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver();
        buzzer->RegisterValidWidget(m_list->viewport());
        buzzer->RegisterValidWidget(m_acceptButton);
        buzzer->RegisterValidWidget(m_upButton);
        buzzer->RegisterValidWidget(m_downButton);
    }
    m_applicationModel = applicationModel;
    UpdateView();
}

void PreloadListViewController::UpdateView()
{
    // Deferring the work means that several updates within one tick cost only one rebuild.
    m_refreshPending = true;
}

void PreloadListViewController::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    if (m_refreshPending)
        Rebuild();
}

void PreloadListViewController::Rebuild()
{
    m_list->clear();
    // Accept is turned off and the pick dropped before the new rows exist, so a pick made in the
    // old order can never be accepted against the re-sorted entries.
    m_acceptButton->setEnabled(false);
    ForgetPick();
    // Sorting comes before the rows are built so that row n shows entry n, which is the index that
    // Pick(row) later receives.
    SortByDistance(m_position);
    for (int row = 0, rows = EntryCount(); row < rows; ++row) {
        auto* item = new QListWidgetItem(EntryIdentifier(row), m_list);
        // A fresh item has no width hint (-1), which the list would not take as a size:
        // the width stays at 0 so that the 100-pixel height holds.
        item->setSizeHint(QSize(qMax(0, item->sizeHint().width()), 100));
    }
    m_list->update();
    // The flag is cleared only after the rows exist.
    m_refreshPending = false;
}

void PreloadListViewController::UpButtonClicked()
{
    m_list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
}

void PreloadListViewController::DownButtonClicked()
{
    m_list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
}

void PreloadListViewController::SelectionChanged(const QItemSelection& selected,
                                                 const QItemSelection& /*deselected*/)
{
    // A change that only deselects leaves Accept and the pick as they are.
    if (selected.indexes().isEmpty())
        return;
    const int row = selected.indexes().first().row();
    // With three entries, row 3 is refused. When Pick fails, Accept keeps its current state.
    if (row < 0 || row >= EntryCount() || !Pick(row))
        return;
    m_acceptButton->setEnabled(true);
}

void PreloadListViewController::AcceptButtonClicked()
{
    // Without an application model, Accept only writes a debug line that names this controller.
    if (!m_applicationModel) {
        qDebug().noquote() << QStringLiteral("Null application model in ") + QLatin1String(m_name);
        return;
    }
    // The pick is handed on before leaving the screen; if there is no view manager, the screen
    // stays open.
    TakePick(m_applicationModel);
    if (IViewManager* viewManager = m_applicationModel->GetViewManager())
        viewManager->GoBackToPreviousScreen();
}
