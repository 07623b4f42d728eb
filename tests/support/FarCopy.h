#pragma once
// The other program at the far end of a copy's session link, inside the
// test's own process. What it sends goes through a message layer of its own;
// what the copy sends it is read away by a thread, as the other program's
// link thread would take it off the wire, so the copy never waits for room.
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "net/LoopbackLink.h"
#include "net/Message.h"
#include "net/MultiplayerSession.h"

class CFarCopy
{
public:
    // pNear is the copy's own end of the link; strFarName, when given, is
    // the name the far program's player goes by.
    CFarCopy(CMultiplayerSession& session, std::unique_ptr<CLoopbackLink> pNear, const CString& strFarName = CString())
    {
        auto pFar = std::make_unique<CLoopbackLink>();
        if (!strFarName.IsEmpty())
            pFar->SetAddress(strFarName, CString());
        CLoopbackLink::Join(*pNear, *pFar);
        m_pFarLink = pFar.get();
        session.AttachMessageLayer(CMessage::Create(std::move(pNear), CMessage::kSessionLink),
                                   CMultiplayerSession::kDirectConnection);
        m_pLayer = CMessage::Create(std::move(pFar), CMessage::kSessionLink);
        m_reader = std::thread(
            [this]
            {
                std::vector<BYTE> bytes(4096);
                while (!m_bStop)
                {
                    if (m_pFarLink->GetRing().Read(bytes.data(), static_cast<int>(bytes.size())) == 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
    }
    explicit CFarCopy(CMultiplayerSession& session) : CFarCopy(session, std::make_unique<CLoopbackLink>()) {}
    ~CFarCopy()
    {
        m_bStop = true;
        m_reader.join();
        // The copy's own end of the link outlives this one.
        m_pFarLink->Hangup();
    }
    CFarCopy(const CFarCopy&) = delete;
    CFarCopy& operator=(const CFarCopy&) = delete;

    void Send(DWORD dwType, const void* pPayload, int nLength)
    {
        ASSERT_NE(m_pLayer->SendLinkMessage(pPayload, nLength, dwType, SEND_TO_ALL, CString()), 0);
    }
    // The far program's player is in the game from now on under this name
    // (until then the copy lists nobody at the far end).
    void Name(const CString& strName) { m_pFarLink->SetAddress(strName, CString()); }
    // A text message, sent with its terminating zero.
    void Send(DWORD dwType, const CString& strText) { Send(dwType, strText.GetString(), strText.GetLength() + 1); }

private:
    CLoopbackLink* m_pFarLink = nullptr;
    std::unique_ptr<CMessage> m_pLayer;
    std::atomic<bool> m_bStop{false};
    std::thread m_reader;
};
