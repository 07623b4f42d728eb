#pragma once
// The view's modeless unit windows: the unit information sheet ("Unit"),
// the Unit dialog and the hierarchy information sheet ("Hierarchy"). Least
// form: window objects that are never open, and whose pointing, showing
// and refreshing do nothing; the units subsystem replaces them with the
// real windows. The view points a window at its unit (by address) or
// element (by name), shows it once and refreshes it.

#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CKDRDatabase;
class CKDRUnits;
class CWnd;

class CInfoSheet
{
public:
    virtual ~CInfoSheet() = default;
    BOOL IsOpen() const { return FALSE; }
    void Close() {}
    void SetUnit(int, int, int) {}
    void ShowSheet(CWnd*) {}
    void UpdateSheet(CKDRDatabase*, CKDRUnits*) {}
    void OnClose() {}
};

class CUnitDlg
{
public:
    virtual ~CUnitDlg() = default;
    BOOL IsOpen() const { return FALSE; }
    void Close() {}
    void SetUnit(int, int, int) {}
    void ShowSheet(CWnd*) {}
    void UpdateSheet(CKDRDatabase*) {}
    void OnClose() {}
};

class CHierarchyInfoSheet
{
public:
    virtual ~CHierarchyInfoSheet() = default;
    BOOL IsOpen() const { return FALSE; }
    void Close() {}
    void SetElementName(const CString&) {}
    void ShowSheet(CWnd*) {}
    void UpdateSheet(CKDRDatabase*, CKDRUnits*) {}
    void OnClose() {}
};
