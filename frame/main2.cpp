#include "frame/main2.h"

#include "documents/child.h"
#include "documents/document_windows.h"
#include "files/file_commands.h"
#include "frame/window_arrangement.h"
#include "platform/application.h"
#include "platform/default_placement.h"
#include "recent/recent_files_menus.h"

#include <Qsci/qsciscintilla.h>

#include <QCloseEvent>
#include <QFrame>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QIcon glyph(const QString &name)
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/glyphs/%1.png").arg(name), QSize(20, 20), QIcon::Normal);
    icon.addFile(QStringLiteral(":/glyphs/%1-disabled.png").arg(name), QSize(20, 20),
                 QIcon::Disabled);
    return icon;
}

using Command = std::function<void()>;

} // namespace

TMainForm2::TMainForm2(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Tollbrook"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/corvane.png")));
    resize(403, 310);
    // The designed size only: left to the window system, the frame takes its place and size at
    // its first show (setVisible), unless the caller gives it one first.
    setAttribute(Qt::WA_Resized, false);

    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    SpeedBar = new QFrame(client);
    ClientArea = new QMdiArea(client);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    ClientArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    layout->addWidget(SpeedBar);
    layout->addWidget(ClientArea);
    setCentralWidget(client);

    createSpeedBar();
    createMenus();
    createParts();

    FormCreate();
}

TMainForm2::~TMainForm2() = default;

void TMainForm2::createSpeedBar()
{
    SpeedBar->setObjectName(QStringLiteral("SpeedBar"));
    SpeedBar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SpeedBar->setFixedHeight(33);

    const struct {
        QToolButton *&button;
        const char *name;
        int left;
        const char *tip;
        const char *glyph;
        Command command;
    } buttons[] = {
        {SpeedButton1, "SpeedButton1", 8, "Open", "open", [this] { m_files->OpenFile1Click(); }},
        {SpeedButton2, "SpeedButton2", 32, "Save", "save", [this] { m_files->FileSave(); }},
        {SpeedButton3, "SpeedButton3", 60, "Undo", "undo", [this] { EditUndo(); }},
        {SpeedButton4, "SpeedButton4", 84, "Cut", "cut", [this] { EditCut(); }},
        {SpeedButton5, "SpeedButton5", 108, "Copy", "copy", [this] { EditCopy(); }},
        {SpeedButton6, "SpeedButton6", 132, "Paste", "paste", [this] { EditPaste(); }},
        {SpeedButton7, "SpeedButton7", 160, "Exit", "exit", [this] { Exit1Click(); }},
    };
    for (const auto &spec : buttons) {
        auto *button = new QToolButton(SpeedBar);
        button->setObjectName(QLatin1String(spec.name));
        button->setGeometry(spec.left, 4, 25, 25);
        button->setAutoRaise(false);
        button->setIcon(glyph(QLatin1String(spec.glyph)));
        button->setIconSize(QSize(20, 20));
        button->setToolTip(QLatin1String(spec.tip));
        button->setAccessibleName(QLatin1String(spec.tip)); // a glyph alone says nothing
        button->setFocusPolicy(Qt::NoFocus);
        ConnectCommand(button, &QToolButton::clicked, this, spec.command);
        spec.button = button;
    }
}

void TMainForm2::createMenus()
{
    // The parts are made after the menus they fill, so commands reach them when they run.
    const auto item = [this](QMenu *menu, const char *name, const char *caption, Command command) {
        QAction *action = menu->addAction(QLatin1String(caption));
        action->setObjectName(QLatin1String(name));
        ConnectCommand(action, &QAction::triggered, this, std::move(command));
        return action;
    };
    const auto submenu = [](QMenu *parentMenu, const char *name, const char *caption) {
        QMenu *menu = parentMenu->addMenu(QLatin1String(caption));
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    const auto topMenu = [this](const char *name, const char *caption) {
        QMenu *menu = menuBar()->addMenu(QLatin1String(caption));
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    const auto separator = [](QMenu *menu, const char *name) {
        QAction *action = menu->addSeparator();
        action->setObjectName(QLatin1String(name));
        return action;
    };

    File1 = topMenu("File1", "&File");
    Close1 = item(File1, "Close1", "&Close", [this] { Close1Click(); });
    New1 = item(File1, "New1", "&New", [this] { m_documents->FileNew(); });
    Open1 = submenu(File1, "Open1", "&Open");
    Browse1 = item(Open1, "Browse1", "&Browse", [this] { m_files->OpenFile1Click(); });
    Save1 = submenu(File1, "Save1", "&Save");
    NewFile1 = item(Save1, "NewFile1", "&New File", [this] { m_files->SaveFile1Click(); });
    ClearRecentFilesList1 = item(File1, "ClearRecentFilesList1", "Clear &Recent Files List",
                                 [this] { m_recent->ClearRecentFilesList1Click(); });
    N2 = separator(File1, "N2");
    Exit1 = item(File1, "Exit1", "E&xit", [this] { Exit1Click(); });

    Edit1 = topMenu("Edit1", "&Edit");
    Undo1 = item(Edit1, "Undo1", "&Undo", [this] { EditUndo(); });
    N1 = separator(Edit1, "N1");
    Cut1 = item(Edit1, "Cut1", "&Cut", [this] { EditCut(); });
    Copy1 = item(Edit1, "Copy1", "C&opy", [this] { EditCopy(); });
    Paste1 = item(Edit1, "Paste1", "&Paste", [this] { EditPaste(); });

    Window1 = topMenu("Window1", "&Window");
    Tile1 = item(Window1, "Tile1", "&Tile", [this] { WindowTile(); });
    Cascade1 = item(Window1, "Cascade1", "&Cascade", [this] { WindowCascade(); });
    ArrangeAll1 = item(Window1, "ArrangeAll1", "&Arrange All", [this] { WindowArrange(); });
}

void TMainForm2::createParts()
{
    m_documents = new DocumentWindows(*ClientArea, *Window1, this);
    m_files = new FileCommands(*m_documents, *this);
    m_recent = new RecentFilesMenus(
        *Open1, *Save1, *ClearRecentFilesList1,
        [this](QString &name) { return m_files->FileOpen(name); },
        [this](QString &name) { return m_files->Save_File(name); }, this);
    connect(m_files, &FileCommands::Record, m_recent, &RecentFilesMenus::Manage_Recent_Files_List);
}

TChildForm *TMainForm2::ActiveMDIChild() const
{
    return m_documents->ActiveMDIChild();
}

void TMainForm2::setVisible(bool visible)
{
    if (visible && !PlacedAtFirstShow) {
        PlacedAtFirstShow = true;
        if (!testAttribute(Qt::WA_Resized) && !testAttribute(Qt::WA_Moved)) {
            const QRect place = DefaultFrameGeometry(screen()->availableGeometry());
            move(place.topLeft()); // a top-level window's move places its frame, title bar and all
            resize(place.size());
        }
    }
    QMainWindow::setVisible(visible);
}

void TMainForm2::FormCreate()
{
    m_recent->LoadRecentFiles();
    ClearRecentFilesList1->setEnabled(!m_recent->recentFiles().isEmpty());
}

void TMainForm2::FormClose()
{
    m_recent->StoreRecentFiles();
}

void TMainForm2::closeEvent(QCloseEvent *event)
{
    // A store that fails keeps the main window open, once: where the settings file can never
    // be written, the next close reports the failure again and ends the program all the same.
    const bool stored = TApplication::RunCommand([this] { FormClose(); });
    event->setAccepted(stored || StoreHasFailed);
    StoreHasFailed = !stored;
}

void TMainForm2::Exit1Click()
{
    close();
}

void TMainForm2::Close1Click()
{
    if (TChildForm *child = ActiveMDIChild())
        child->close();
}

void TMainForm2::EditUndo()
{
    editActiveMemo(&QsciScintilla::undo);
}

void TMainForm2::EditCut()
{
    editActiveMemo(&QsciScintilla::cut);
}

void TMainForm2::EditCopy()
{
    editActiveMemo(&QsciScintilla::copy);
}

void TMainForm2::EditPaste()
{
    editActiveMemo(&QsciScintilla::paste);
}

void TMainForm2::editActiveMemo(void (QsciScintilla::*edit)())
{
    if (TChildForm *child = ActiveMDIChild())
        (child->Memo()->*edit)();
}

void TMainForm2::WindowTile()
{
    TileHorizontally(*ClientArea);
}

void TMainForm2::WindowCascade()
{
    ClientArea->cascadeSubWindows();
}

void TMainForm2::WindowArrange()
{
    ArrangeIcons(*ClientArea);
}
