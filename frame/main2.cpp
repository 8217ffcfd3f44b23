/*
 * Builds the main window in code and routes what the user does to the parts that carry it out. The
 * constructor makes the widgets, then one QAction for each command, then the menus and tool bar
 * that share those actions, and last the parts the actions reach through members. File names
 * travel in a loop: a pick from the recent menus goes to the file commands, whose Record signal
 * feeds the recent list. That list is loaded as construction ends and stored when the window
 * closes.
 */
#include "frame/main2.h"

#include "documents/child.h"
#include "documents/clipboard_text.h"
#include "documents/document_windows.h"
#include "files/file_commands.h"
#include "frame/window_arrangement.h"
#include "platform/application.h"
#include "platform/default_placement.h"
#include "recent/recent_files.h"
#include "recent/recent_files_menus.h"

#include <Qsci/qsciscintilla.h>

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QIcon glyph(const char *name)
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/glyphs/%1.png").arg(QLatin1String(name)), QSize(20, 20),
                 QIcon::Normal);
    icon.addFile(QStringLiteral(":/glyphs/%1-disabled.png").arg(QLatin1String(name)), QSize(20, 20),
                 QIcon::Disabled);
    return icon;
}

using Command = std::function<void()>;

} // namespace

// Only a carrier between the create steps: the window is the actions' parent, so they live on
// after the constructor's copy of this struct is gone.
struct TMainForm2::Commands {
    QAction *Close1, *New1, *Browse1, *NewFile1, *ClearRecentFilesList1, *Exit1;
    QAction *Undo1, *Cut1, *Copy1, *Paste1;
    QAction *Tile1, *Cascade1, *ArrangeAll1;
    QAction *Save; // a tool button alone runs it
};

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

    // The order counts. Menus and tool bar need the actions, and createParts binds references to
    // Open1, Save1 and Window1, which hold no valid pointer until createMenus sets them.
    const Commands commands = createCommands();
    createMenus(commands);
    createSpeedBar(commands);
    createParts(*commands.ClearRecentFilesList1);
    setAcceptDrops(true);

    FormCreate();
}

TMainForm2::~TMainForm2() = default;

TMainForm2::Commands TMainForm2::createCommands()
{
    // The parts are made after the commands that reach them, so they are there when one runs.
    const auto command = [this](const char *name, const char *caption, Command run) {
        auto *action = new QAction(QLatin1String(caption), this);
        action->setObjectName(QLatin1String(name));
        ConnectCommand(action, &QAction::triggered, this, std::move(run));
        return action;
    };
    Commands c;
    c.Close1 = command("Close1", "&Close", [this] { Close1Click(); });
    c.New1 = command("New1", "&New", [this] { m_documents->FileNew(); });
    c.Browse1 = command("Browse1", "&Browse", [this] { m_files->OpenFile1Click(); });
    c.NewFile1 = command("NewFile1", "&New File", [this] { m_files->SaveFile1Click(); });
    c.ClearRecentFilesList1 = command("ClearRecentFilesList1", "Clear &Recent Files List",
                                      [this] { m_recentMenus->ClearRecentFilesList1Click(); });
    c.Exit1 = command("Exit1", "E&xit", [this] { Exit1Click(); });
    c.Undo1 = command("Undo1", "&Undo", [this] { EditUndo(); });
    c.Cut1 = command("Cut1", "&Cut", [this] { EditCut(); });
    c.Copy1 = command("Copy1", "C&opy", [this] { EditCopy(); });
    c.Paste1 = command("Paste1", "&Paste", [this] { EditPaste(); });
    c.Tile1 = command("Tile1", "&Tile", [this] { WindowTile(); });
    c.Cascade1 = command("Cascade1", "&Cascade", [this] { WindowCascade(); });
    c.ArrangeAll1 = command("ArrangeAll1", "&Arrange All", [this] { WindowArrange(); });
    // A null name and caption give empty strings. This action goes into no menu, and
    // createSpeedBar gives it its tool-tip and glyph.
    c.Save = command(nullptr, nullptr, [this] { m_files->FileSave(); });
    return c;
}

void TMainForm2::createMenus(const Commands &c)
{
    const auto topMenu = [this](const char *name, const char *caption) {
        QMenu *menu = menuBar()->addMenu(QLatin1String(caption));
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    const auto submenu = [](QMenu *parentMenu, const char *name, const char *caption) {
        QMenu *menu = parentMenu->addMenu(QLatin1String(caption));
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    const auto separator = [](QMenu *menu, const char *name) {
        menu->addSeparator()->setObjectName(QLatin1String(name));
    };

    QMenu *File1 = topMenu("File1", "&File");
    File1->addActions({c.Close1, c.New1});
    Open1 = submenu(File1, "Open1", "&Open");
    Open1->addAction(c.Browse1);
    Save1 = submenu(File1, "Save1", "&Save");
    Save1->addAction(c.NewFile1);
    File1->addAction(c.ClearRecentFilesList1);
    separator(File1, "N2");
    File1->addAction(c.Exit1);

    QMenu *Edit1 = topMenu("Edit1", "&Edit");
    Edit1->addAction(c.Undo1);
    separator(Edit1, "N1");
    Edit1->addActions({c.Cut1, c.Copy1, c.Paste1});

    Window1 = topMenu("Window1", "&Window");
    Window1->addActions({c.Tile1, c.Cascade1, c.ArrangeAll1});
}

void TMainForm2::createSpeedBar(const Commands &c)
{
    SpeedBar->setObjectName(QStringLiteral("SpeedBar"));
    SpeedBar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SpeedBar->setFixedHeight(33);

    // Within a group each left edge is 24 pixels on from the last though a button is 25 wide, so
    // neighbours overlap by one pixel, as at 8 and 32. A new group starts 28 on, as from 32 to 60,
    // which leaves a gap of 3.
    const struct {
        const char *name;
        int left;
        const char *tip;
        const char *glyph;
        QAction *command;
    } buttons[] = {
        {"SpeedButton1", 8, "Open", "open", c.Browse1},
        {"SpeedButton2", 32, "Save", "save", c.Save},
        {"SpeedButton3", 60, "Undo", "undo", c.Undo1},
        {"SpeedButton4", 84, "Cut", "cut", c.Cut1},
        {"SpeedButton5", 108, "Copy", "copy", c.Copy1},
        {"SpeedButton6", 132, "Paste", "paste", c.Paste1},
        {"SpeedButton7", 160, "Exit", "exit", c.Exit1},
    };
    for (const auto &spec : buttons) {
        // The button takes its tool-tip and glyph from the command; the menus show captions
        // alone, and no tool-tips.
        spec.command->setToolTip(QLatin1String(spec.tip));
        spec.command->setIcon(glyph(spec.glyph));
        spec.command->setIconVisibleInMenu(false);
        auto *button = new QToolButton(SpeedBar);
        button->setObjectName(QLatin1String(spec.name));
        button->setDefaultAction(spec.command);
        button->setGeometry(spec.left, 4, 25, 25);
        button->setAutoRaise(false);
        button->setIconSize(QSize(20, 20));
        // A glyph alone says nothing, and the button's text is the menu item's caption.
        button->setAccessibleName(spec.command->toolTip());
        // A click must not take the keyboard focus from the document being edited.
        button->setFocusPolicy(Qt::NoFocus);
    }
}

// Parts are built from references to ones made before them: m_documents must precede m_files, and
// m_recentFiles must precede m_recentMenus. The clear action is passed in because the window keeps
// no member for it.
void TMainForm2::createParts(QAction &clearRecentFiles)
{
    m_documents = new DocumentWindows(*ClientArea, *Window1, this);
    m_files = new FileCommands(*m_documents, *this);
    m_recentFiles = new RecentFilesList(this);
    m_recentMenus = new RecentFilesMenus(*m_recentFiles, *Open1, *Save1, clearRecentFiles, this);
    // The file commands alone record a name, after they opened or saved under it.
    connect(m_files, &FileCommands::Record, m_recentFiles,
            &RecentFilesList::Manage_Recent_Files_List);
    connect(m_recentMenus, &RecentFilesMenus::openRequested, m_files,
            &FileCommands::OpenFileHandler);
    connect(m_recentMenus, &RecentFilesMenus::saveRequested, m_files,
            &FileCommands::SaveFileHandler);
}

TChildForm *TMainForm2::ActiveMDIChild() const
{
    return m_documents->ActiveMDIChild();
}

// Places the window before the base class shows it, so that it does not appear elsewhere first and
// then jump. The flag is set on the first show whatever the outcome, so a later hide and show
// leaves the user's place alone.
void TMainForm2::setVisible(bool visible)
{
    if (visible && !PlacedAtFirstShow) {
        PlacedAtFirstShow = true;
        // Qt sets these attributes when resize or move is called. The constructor cleared the one
        // its own resize had set, so either of them here means a size or place was chosen since,
        // and both are then left as they are.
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
    m_recentFiles->Load();
}

void TMainForm2::FormClose()
{
    m_recentFiles->Store();
}

void TMainForm2::closeEvent(QCloseEvent *event)
{
    // A store that fails keeps the main window open, once: where the settings file can never
    // be written, the next close reports the failure again and ends the program all the same.
    const bool stored = TApplication::RunCommand([this] { FormClose(); });
    // The old flag is read before the next line replaces it. First failed store: false || false,
    // so the window stays and the flag turns true. Second in a row: false || true, so the window
    // closes.
    event->setAccepted(stored || StoreHasFailed);
    StoreHasFailed = !stored;
}

void TMainForm2::dragEnterEvent(QDragEnterEvent *event)
{
    // A QDragEnterEvent is a QDragMoveEvent, so one test gives the answer on entry and on later
    // moves.
    dragMoveEvent(event);
}

void TMainForm2::dragMoveEvent(QDragMoveEvent *event)
{
    if (DroppedFiles(*event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    // Copied, never moved: the program they come from keeps its files.
    event->setDropAction(Qt::CopyAction);
    // accept() keeps the copy action just set; acceptProposedAction() would bring back the
    // proposed one, which may be a move.
    event->accept();
}

void TMainForm2::dropEvent(QDropEvent *event)
{
    const QStringList files = DroppedFiles(*event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Once the drop is over, since the program dragging waits for its answer and the opens
    // show their boxes; each its own command, which a failure ends without the others.
    for (const QString &name : files) {
        // The name is captured by value, as the list is gone when the timer fires. With m_files as
        // the context, the call is dropped if that object is destroyed first.
        QTimer::singleShot(0, m_files, [name, commands = m_files] {
            TApplication::RunCommand([&] { commands->OpenFileHandler(name); });
        });
    }
}

void TMainForm2::Exit1Click()
{
    // Goes through closeEvent, so leaving by the menu or the tool button stores the recent list
    // and can be held back like any other close.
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

// The four edits differ only in the member function passed. Those slots are virtual in
// QsciScintilla, so a call through the pointer still reaches an override in the memo's own class.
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
    // Qt's own cascade is used here, while tiling and arranging use the layouts in
    // window_arrangement.
    ClientArea->cascadeSubWindows();
}

void TMainForm2::WindowArrange()
{
    ArrangeIcons(*ClientArea);
}
