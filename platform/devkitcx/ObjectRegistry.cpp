/*
 * Keeps a list of type and object pairs, and lets objects and registries end in either order.
 * Registering stores raw pointers in the registry and a weak reference in the object, which the
 * object's destructor uses to remove itself. Registry and object each have a mutex, and the code
 * here never holds both at once.
 */
#include "platform/devkitcx/ObjectRegistry.h"

#include <algorithm>

namespace ObjReg {

CRegisteredObjectBase::~CRegisteredObjectBase()
{
    std::vector<std::weak_ptr<CObjectRegistry>> registries;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapped out so that Unregister takes the registry's mutex after this one is released.
        registries.swap(m_registries);
    }
    for (const auto& weak : registries)
        if (auto registry = weak.lock())
            registry->Unregister(this);
}

void CRegisteredObjectBase::AddType(std::type_index type)
{
    if (std::find(m_types.begin(), m_types.end(), type) == m_types.end())
        m_types.push_back(type);
}

void CRegisteredObjectBase::AddDependency(std::type_index type)
{
    if (std::find(m_dependencies.begin(), m_dependencies.end(), type) == m_dependencies.end())
        m_dependencies.push_back(type);
}

std::shared_ptr<CObjectRegistry> CObjectRegistry::Create()
{
    return std::shared_ptr<CObjectRegistry>(new CObjectRegistry());
}

CObjectRegistry::~CObjectRegistry() = default;

bool CObjectRegistry::Register(CRegisteredObjectBase* object)
{
    // Types must be declared before registering: one added later gets no entry, and registering
    // again returns early without adding it.
    if (!object || object->GetTypes().empty())
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const bool known = std::any_of(m_entries.begin(), m_entries.end(),
                                       [&](const Entry& e) { return e.object == object; });
        if (known)
            return true;
        for (const std::type_index& type : object->GetTypes())
            m_entries.push_back({type, object});
    }
    std::lock_guard<std::mutex> lock(object->m_mutex);
    // weak_from_this needs a registry owned by a shared_ptr, which Create ensures as the
    // constructor is private.
    object->m_registries.push_back(weak_from_this());
    return true;
}

void CObjectRegistry::Unregister(CRegisteredObjectBase* object)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An object with two types has two entries, and both go. Its weak reference stays, so its
    // destructor calls here again and finds nothing to erase.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const Entry& e) { return e.object == object; }),
                    m_entries.end());
}

CRegisteredObjectBase* CObjectRegistry::FindByType(std::type_index type) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Entry& e : m_entries)
        if (e.type == type)
            return e.object;
    return nullptr;
}

std::vector<CRegisteredObjectBase*> CObjectRegistry::FindAllByType(std::type_index type) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<CRegisteredObjectBase*> found;
    for (const Entry& e : m_entries)
        if (e.type == type)
            found.push_back(e.object);
    return found;
}

} // namespace ObjReg
