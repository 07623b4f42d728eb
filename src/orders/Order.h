#pragma once
// COrder: the written operations order of a mission ("*.ord": three archive
// strings, the file name, the mission name and the page name) and the
// "Operations Order" window that shows its page. The page name is relative
// to the data directory and passed to the page view as it stands (spaces
// and all).
//
// LoadFile makes the data directory current and reads the named file; a
// file that is not there is asked for with the open dialog, and Cancel
// always gives up (0, the order unchanged). A file cut short or corrupt is
// named in a message and nothing of it is kept.
//
// The window is closed when the order is made; ApplyToDialog opens it (or
// shows the page again in an open one); CloseOrderWindow, its Close button
// and the order's destruction close it.

#include "orders/OperationsOrderDlg.h"
#include "platform/core/CString.h"
#include "platform/core/Object.h"

#include <memory>

class COrder : public CObject
{
    DECLARE_SERIAL(COrder)
public:
    COrder();
    ~COrder() override;

    void Serialize(CArchive& ar) override;

    int LoadFile(const CString& strFile);  // nonzero on success
    // Copies the two texts into the window and opens it (or refreshes it).
    virtual void ApplyToDialog();
    // Closes the order window when it is open; whether it was.
    virtual BOOL CloseOrderWindow();
    virtual BOOL IsWindowOpen() const;
    // Whether the order has a window that can be shown.
    virtual BOOL CanShowWindow() const { return m_pDialog != nullptr; }

    COperationsOrderDlg* GetDialog() const { return m_pDialog.get(); }

    // The file last read; named m_strName for the component that keeps it.
    CString m_strName;
    CString m_strMissionName;
    CString m_strPageName;

private:
    std::unique_ptr<COperationsOrderDlg> m_pDialog;
};
