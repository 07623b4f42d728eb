/*
 * Routes the program's message boxes, file dialogs, modal dialog runs, popup menus and beeps
 * through one replaceable service object: GetUiService answers whatever SetUiService installed, or
 * else a single Qt-backed service. The Qt service turns each request's flag word into Qt widgets
 * and runs each modal widget inside a CModalLoopScope. It then turns the outcome back into
 * IDOK-style answers, command ids or code-page paths. AfxMessageBox and CFileDialog::DoModal call
 * the service inside a CDispatchGuard. ParseFileFilter splits a pipe-separated filter into name
 * and pattern pairs. CFileDialog builds its request in the constructor, and its name getters read
 * the path that DoModal stored.
 */
#include "platform/ui/UiService.h"

#include "platform/core/CodePage.h"
#include "platform/core/File.h"
#include "platform/ui/App.h"
#include "platform/ui/Command.h"
#include "platform/ui/CommandPrivate.h"
#include "platform/ui/Frame.h"
#include "platform/ui/View.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/WndPrivate.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace
{
// The service that shows real widgets.
class CQtUiService : public CUiService
{
public:
    // The box's parent is the owner's top-level window, so the box is modal to that window; a null
    // owner, or one without a widget, gives a box with no parent.
    int MessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type) override
    {
        QWidget* parent = owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr;
        QMessageBox box(parent);
        box.setWindowTitle(ToQString(caption));
        // MB_TEXT_UTF8 marks text that is already UTF-8, as in FileDialog's own error message,
        // instead of text in the program's code page. Carriage returns are removed, so "\r\n" line
        // ends become single "\n" breaks.
        QString body = (type & MB_TEXT_UTF8) ? QString::fromStdString(text.str()) : ToQString(text);
        body.remove(QLatin1Char('\r'));
        box.setText(body);
        switch (type & MB_ICONMASK)
        {
        case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
        }
        // Each button is stored with the answer it returns, in the order it was added;
        // MB_DEFBUTTONn picks from this order.
        std::vector<std::pair<QPushButton*, int>> buttons;
        auto add = [&](const char* label, QMessageBox::ButtonRole role, int answer)
        { buttons.emplace_back(box.addButton(QString::fromLatin1(label), role), answer); };
        // The answer given when the box is left without clicking a listed button; the button with
        // this answer also takes the Escape key. For MB_YESNO that is No, and for a lone OK it is
        // OK.
        int escape = IDCANCEL;
        switch (type & MB_TYPEMASK)
        {
        case MB_OKCANCEL:
            add("OK", QMessageBox::AcceptRole, IDOK);
            add("Cancel", QMessageBox::RejectRole, IDCANCEL);
            break;
        case MB_YESNOCANCEL:
            add("&Yes", QMessageBox::YesRole, IDYES);
            add("&No", QMessageBox::NoRole, IDNO);
            add("Cancel", QMessageBox::RejectRole, IDCANCEL);
            break;
        case MB_YESNO:
            add("&Yes", QMessageBox::YesRole, IDYES);
            add("&No", QMessageBox::NoRole, IDNO);
            escape = IDNO;
            break;
        case MB_RETRYCANCEL:
            add("&Retry", QMessageBox::AcceptRole, IDRETRY);
            add("Cancel", QMessageBox::RejectRole, IDCANCEL);
            break;
        default:
            add("OK", QMessageBox::AcceptRole, IDOK);
            escape = IDOK;
            break;
        }
        // Index 2, 1 or 0. An index past the buttons keeps Qt's own default: for example,
        // MB_DEFBUTTON3 with MB_OKCANCEL asks for index 2 when there are only two buttons.
        const size_t def = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
        if (def < buttons.size())
            box.setDefaultButton(buttons[def].first);
        for (auto& [button, answer] : buttons)
            if (answer == escape)
                box.setEscapeButton(button);
        // Both flags map to the same stay-on-top hint.
        if (type & (MB_SYSTEMMODAL | MB_TOPMOST))
            box.setWindowFlag(Qt::WindowStaysOnTopHint);
        {
            CModalLoopScope scope;
            box.exec();
        }
        // If no listed button was clicked, the escape answer is returned.
        for (auto& [button, answer] : buttons)
            if (box.clickedButton() == button)
                return answer;
        return escape;
    }

    // Answers TRUE only for an accepted file whose full path converts to the program's code page,
    // and then stores that converted path in path. Cancelling, or accepting with no file selected,
    // answers FALSE.
    BOOL FileDialog(CWnd* owner, const CFileDialogRequest& request, CString& path) override
    {
        QWidget* parent = owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr;
        QFileDialog dialog(parent);
        dialog.setWindowTitle(request.title.IsEmpty()
                                  ? (request.bOpen ? QStringLiteral("Open") : QStringLiteral("Save As"))
                                  : ToQString(request.title));
        dialog.setAcceptMode(request.bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        // Only an open request with OFN_FILEMUSTEXIST limits the choice to existing files; a save
        // dialog may always name a new file.
        dialog.setFileMode(request.bOpen && (request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                                : QFileDialog::AnyFile);
        if (!(request.flags & OFN_OVERWRITEPROMPT))
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // An empty initial directory starts the dialog at ".", passed through ResolveSystemPath.
        dialog.setDirectory(QString::fromStdString(
            ResolveSystemPath(request.initialDir.IsEmpty() ? "." : request.initialDir.GetString())));
        QStringList filters;
        for (const CFileFilterEntry& e : ParseFileFilter(request.filter))
        {
            QString name = ToQString(e.name);
            // Qt reads the patterns from the last brackets of the name.
            if (name.endsWith(QLatin1Char(')')) && name.lastIndexOf(QLatin1Char('(')) > 0)
                name = name.left(name.lastIndexOf(QLatin1Char('('))).trimmed();
            // Example: the name "Text (*.txt)" with the patterns "*.txt;*.text" becomes the Qt
            // filter "Text (*.txt *.text)".
            QString patterns = ToQString(e.patterns);
            patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
            filters << QStringLiteral("%1 (%2)").arg(name, patterns);
        }
        if (!filters.isEmpty())
            dialog.setNameFilters(filters);
        if (!request.defaultExt.IsEmpty())
            dialog.setDefaultSuffix(ToQString(request.defaultExt));
        if (!request.fileName.IsEmpty())
            dialog.selectFile(ToQString(request.fileName));
        // The dialog opens again after each accepted name that cannot be converted, and this
        // repeats until a name converts or the user cancels.
        for (;;)
        {
            int result = 0;
            {
                CModalLoopScope scope;
                result = dialog.exec();
            }
            if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return FALSE;
            // The program names files in its code page; a path it cannot
            // hold would be opened or written as another one, with '?'.
            const std::string chosen = dialog.selectedFiles().front().toStdString();
            std::string character;
            // On failure, Utf8ToCodePage reports the offending character in character, and the
            // message below names it.
            if (Utf8ToCodePage(chosen, path, &character))
                return TRUE;
            MessageBox(owner,
                       CString(chosen + "\nThe character '" + character + "' cannot be used in a file name."),
                       GetMessageBoxCaption(), MB_OK | MB_ICONSTOP | MB_TEXT_UTF8);
        }
    }

    // Answers -1 when BeginModal refuses. A dialog that BeginModal has already ended is neither
    // shown nor looped, but its result is still read and FinishModal still runs.
    int RunModalDialog(CDialog& dialog) override
    {
        if (!dialog.BeginModal())
            return -1;
        if (!dialog.IsModalEnded())
        {
            dialog.ShowModal();
            dialog.RunModalLoop();
        }
        const int result = dialog.GetModalResult();
        dialog.FinishModal();
        return result;
    }

    // Answers the command id kept in the data of the chosen action, or 0 when the menu is
    // dismissed without a choice.
    UINT TrackPopupMenu(CMenu& menu, CPoint screenPoint, CWnd* owner) override
    {
        QWidget* parent = owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr;
        QMenu qmenu(parent);
        menu.FillQMenu(&qmenu, {});
        // The highlighted item's prompt goes to the owning frame's message
        // pane, as the main menu's do; what the pane said comes back after.
        auto* frame = dynamic_cast<CFrameWnd*>(owner);
        // A view reports to its parent frame; any other owner has no message pane.
        if (auto* view = dynamic_cast<CView*>(owner); frame == nullptr && view != nullptr)
            frame = view->GetParentFrame();
        CStatusBar* status = frame != nullptr ? dynamic_cast<CStatusBar*>(frame->GetControlBar(AFX_IDW_STATUS_BAR))
                                              : nullptr;
        const CString before = status != nullptr ? status->GetPaneText(0) : CString();
        if (frame != nullptr)
        {
            // The submenus that FillQMenu made are children of qmenu. Each one is connected as
            // well, with qmenu as the connection's context.
            QList<QMenu*> menus = qmenu.findChildren<QMenu*>();
            menus.prepend(&qmenu);
            for (QMenu* each : menus)
                QObject::connect(each, &QMenu::hovered, &qmenu,
                                 [frame](QAction* action)
                                 {
                                     // An action without an id clears the pane.
                                     const UINT id = action->data().toUInt();
                                     frame->SetMessageText(id != 0 ? PromptOf(id) : CString());
                                 });
        }
        QAction* chosen = nullptr;
        {
            CModalLoopScope scope;
            chosen = qmenu.exec(QPoint(screenPoint.x, screenPoint.y));
        }
        // The saved text goes back whether or not an item was chosen.
        if (status != nullptr)
            status->SetPaneText(0, before);
        return chosen ? chosen->data().toUInt() : 0;
    }

    void Beep(UINT) override { QApplication::beep(); }
};

// Created on first use, and kept for the rest of the process.
CQtUiService& QtService()
{
    static CQtUiService service;
    return service;
}

// Null means that the Qt service is in use.
CUiService* g_pService = nullptr;

// The default caption, used until SetMessageBoxCaption replaces it.
CString& Caption()
{
    static CString caption("Kedravin");
    return caption;
}
}  // namespace

CUiService& GetUiService() { return g_pService ? *g_pService : QtService(); }

// Answers the previous service so that a caller can put it back; passing null returns to the Qt
// service.
CUiService* SetUiService(CUiService* service)
{
    CUiService* previous = g_pService;
    g_pService = service;
    return previous;
}

void SetMessageBoxCaption(const CString& caption) { Caption() = caption; }
const CString& GetMessageBoxCaption() { return Caption(); }

// The box is owned by the main window, and the third argument is ignored.
int AfxMessageBox(const char* text, UINT type, UINT)
{
    CDispatchGuard guard;
    return GetUiService().MessageBox(AfxGetMainWnd(), CString(text), Caption(), type);
}

void MessageBeep(UINT type) { GetUiService().Beep(type); }

// Trace of "Text (*.txt)|*.txt|All (*.*)|*.*||": the pieces are "Text (*.txt)", "*.txt", "All
// (*.*)", "*.*" and "". The final empty text after the last '|' is not added. This gives two
// entries.
std::vector<CFileFilterEntry> ParseFileFilter(const CString& filter)
{
    std::vector<CFileFilterEntry> entries;
    std::vector<CString> parts;
    CString current;
    for (int i = 0; i < filter.GetLength(); ++i)
    {
        if (filter[i] == '|')
        {
            parts.push_back(current);
            current.Empty();
        }
        else
        {
            current += filter[i];
        }
    }
    if (!current.IsEmpty())
        parts.push_back(current);
    // The pieces are read in pairs. An odd last piece, such as a name with no patterns, is
    // dropped.
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
    {
        // A pair with an empty name and empty patterns ends the list, even when more pieces
        // follow.
        if (parts[i].IsEmpty() && parts[i + 1].IsEmpty())
            break;
        entries.push_back({parts[i], parts[i + 1]});
    }
    return entries;
}

// ---------------------------------------------------------------------------

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : m_pParent(parent)
{
    // The default extension is kept without its leading dot, because both DoModal and Qt's
    // setDefaultSuffix add the dot themselves.
    m_request.bOpen = bOpenFileDialog;
    m_request.defaultExt = defaultExt;
    if (m_request.defaultExt.GetLength() > 0 && m_request.defaultExt[0] == '.')
        m_request.defaultExt = m_request.defaultExt.Mid(1);
    m_request.fileName = fileName;
    m_request.flags = flags;
    m_request.filter = filter;
}

// Answers IDOK with m_path set, or IDCANCEL; m_path is left unchanged on cancel.
int CFileDialog::DoModal()
{
    CString chosen;
    BOOL ok = FALSE;
    {
        CDispatchGuard guard;
        ok = GetUiService().FileDialog(m_pParent, m_request, chosen);
    }
    if (!ok || chosen.IsEmpty())
        return IDCANCEL;
    // A name typed without an extension takes the default one.
    CString dir;
    CString base;
    CString ext;
    SplitPath(chosen, &dir, &base, &ext);
    // Example: with default "txt", the typed name "report" becomes "report.txt", while
    // "report.csv" stays as it is.
    if (ext.IsEmpty() && !m_request.defaultExt.IsEmpty())
        chosen += "." + m_request.defaultExt;
    m_path = chosen;
    return IDOK;
}

// Titles the dialog "Find " plus only the file part of name, so a directory prefix is dropped; a
// name with no file part keeps the title.
void CFileDialog::SetMissingFile(const char* name)
{
    CString base;
    CString ext;
    SplitPath(CString(name), nullptr, &base, &ext);
    if (!(base + ext).IsEmpty())
        m_request.title = "Find " + base + ext;
}

CString CFileDialog::GetFileName() const
{
    CString base;
    CString ext;
    SplitPath(m_path, nullptr, &base, &ext);
    return base + ext;
}

CString CFileDialog::GetFileExt() const
{
    CString ext;
    SplitPath(m_path, nullptr, nullptr, &ext);
    // The extension is returned without its dot.
    return ext.GetLength() > 0 && ext[0] == '.' ? ext.Mid(1) : ext;
}

CString CFileDialog::GetFileTitle() const
{
    CString base;
    SplitPath(m_path, nullptr, &base, nullptr);
    return base;
}
