#include "platform/ui/KeyWatch.h"

#include "platform/ui/Wnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include <map>
#include <memory>
#include <vector>

namespace
{
class CKeyFilter : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A key event unaccepted by a widget travels on to its parent, and a
        // window may hand it on to another: only its first delivery counts.
        // A release ends the press, so the next press counts even when it
        // reuses the same memory.
        if (event->type() == QEvent::KeyRelease)
            m_pLastEvent = nullptr;
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const bool bPassedOn = event == m_pLastEvent;
        m_pLastEvent = event;
        if (!bPassedOn)
        {
            const UINT nKey = VirtualKeyFromQtKey(static_cast<QKeyEvent*>(event)->key());
            std::vector<int> ids;
            for (const auto& entry : m_watchers)
                ids.push_back(entry.first);
            for (int nId : ids)
            {
                auto it = m_watchers.find(nId);
                if (it != m_watchers.end())
                {
                    KeyWatcher watcher = it->second;
                    watcher(nKey);
                }
            }
        }
        return false;
    }

    std::map<int, KeyWatcher> m_watchers;
    int m_nNextId = 1;
    const QEvent* m_pLastEvent = nullptr;
};

std::unique_ptr<CKeyFilter>& Filter()
{
    static std::unique_ptr<CKeyFilter> filter;
    return filter;
}
}  // namespace

int AddKeyWatch(KeyWatcher watcher)
{
    std::unique_ptr<CKeyFilter>& filter = Filter();
    if (filter == nullptr)
    {
        filter = std::make_unique<CKeyFilter>();
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(filter.get());
    }
    const int nId = filter->m_nNextId++;
    filter->m_watchers[nId] = std::move(watcher);
    return nId;
}

void RemoveKeyWatch(int nId)
{
    std::unique_ptr<CKeyFilter>& filter = Filter();
    if (filter == nullptr)
        return;
    filter->m_watchers.erase(nId);
    if (filter->m_watchers.empty())
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(filter.get());
        filter.reset();
    }
}
