#pragma once
// A command over one row buffer: it runs one statement on the connection and binds result
// column i to field i of the buffer (every statement of a table selects the table's full column
// list). Read-only cursors only move forward; updatable ones insert, set data and delete
// through the rowset. Failures answer false and keep the result code.
#include "kestrinconverter/tables/CKestrinConnection.h"
#include "kestrinconverter/tables/KestrinRowBinding.h"

#include <memory>
#include <string>

namespace KestrinConv {

template <typename Row>
class CKestrinCursor {
public:
    explicit CKestrinCursor(const KestrinColumnMap<Row>& columns) : m_columns(columns) {}
    CKestrinCursor(const CKestrinCursor&) = delete;
    CKestrinCursor& operator=(const CKestrinCursor&) = delete;

    // Runs the statement; its "?" markers take the values in order.
    bool Open(CKestrinConnection& connection, const std::string& sql, bool updatable,
              const std::vector<ado::Variant>& params = {})
    {
        Close();
        const _ConnectionPtr database = connection.GetAdoConnection();
        if (!database || !connection.IsOpen())
            return Failed(E_FAIL);
        m_updatable = updatable;
        return Try([&] {
            m_rs = std::make_shared<ado::Recordset>();
            m_rs->PutForwardOnly(!updatable);
            m_rs->Open(sql, params, database, ado::adOpenStatic, updatable ? ado::adLockOptimistic : ado::adLockReadOnly);
            m_started = false;
        });
    }
    // The next row into the buffer (the first after Open); false at the end.
    bool MoveNext()
    {
        if (!m_rs)
            return Failed(E_FAIL);
        bool found = false;
        const bool ok = Try([&] {
            if (m_started && !m_rs->GetadoEOF())
                m_rs->MoveNext();
            m_started = true;
            found = !m_rs->GetadoEOF();
            if (found)
                KestrinBinder::Read(*m_rs, m_columns, m_row);
        });
        return ok && found;
    }
    // The first row again; false when there is none.
    bool MoveFirst()
    {
        if (!m_rs)
            return Failed(E_FAIL);
        bool found = false;
        const bool ok = Try([&] {
            m_started = true;
            if (m_rs->GetBOF() && m_rs->GetadoEOF())
                return;
            m_rs->MoveFirst();
            found = !m_rs->GetadoEOF();
            if (found)
                KestrinBinder::Read(*m_rs, m_columns, m_row);
        });
        return ok && found;
    }
    // A new row from the buffer. A read-only cursor writes nothing (this and the two below).
    bool Insert()
    {
        return Writable() && Try([&] {
                   m_rs->AddNew();
                   KestrinBinder::Write(*m_rs, m_columns, m_row);
                   m_rs->Update();
               });
    }
    // The buffer into the current row.
    bool SetData()
    {
        return Writable() && Try([&] {
                   KestrinBinder::Write(*m_rs, m_columns, m_row);
                   m_rs->Update();
               });
    }
    // Deletes the current row.
    bool Delete()
    {
        return Writable() && Try([&] { m_rs->Delete(); });
    }
    void Close()
    {
        if (m_rs && m_rs->GetState() == ado::adStateOpen) {
            try {
                m_rs->Close();
            } catch (const ado::ComError&) {
            }
        }
        m_rs.reset();
    }
    ~CKestrinCursor() { Close(); }

    Row& GetRow() { return m_row; }
    const Row& GetRow() const { return m_row; }
    int32_t GetLastResult() const { return m_lastResult; }
    bool IsUpdatable() const { return m_updatable; }

private:
    bool Writable()
    {
        if (!m_rs)
            return Failed(E_FAIL);
        if (!m_updatable)
            return Failed(E_ACCESSDENIED);
        return true;
    }

    bool Failed(int32_t result)
    {
        m_lastResult = result;
        return false;
    }
    template <typename Step>
    bool Try(Step step)
    {
        try {
            step();
            m_lastResult = S_OK;
            return true;
        } catch (const ado::ComError& e) {
            if (m_rs && m_rs->GetState() == ado::adStateOpen && m_rs->GetEditMode() != ado::adEditNone) {
                try {
                    m_rs->CancelUpdate();
                } catch (const ado::ComError&) {
                }
            }
            return Failed(e.Error() < 0 ? e.Error() : E_FAIL);
        }
    }

    const KestrinColumnMap<Row>& m_columns;
    std::shared_ptr<ado::Recordset> m_rs;
    Row m_row{};
    bool m_started = false;
    bool m_updatable = false;
    int32_t m_lastResult = S_OK;
};

} // namespace KestrinConv
