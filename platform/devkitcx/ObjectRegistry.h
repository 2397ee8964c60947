#pragma once
// The maker's object registry: objects register under the interface types they declare and
// are found by those types. The registry never owns what it holds; an object leaves it when it
// is destroyed or unregistered.
#include <memory>
#include <mutex>
#include <typeindex>
#include <vector>

namespace ObjReg {

class CObjectRegistry;

// Remembers the registry an object belongs to.
class CObjectRegistryHint {
public:
    virtual ~CObjectRegistryHint() = default;
    virtual std::shared_ptr<CObjectRegistry> GetObjectRegistry() const { return m_registry.lock(); }
    virtual void SetObjectRegistry(const std::shared_ptr<CObjectRegistry>& registry) { m_registry = registry; }

private:
    std::weak_ptr<CObjectRegistry> m_registry;
};

// An object that can be registered: the interface types it is found by and the types it needs.
class CRegisteredObjectBase {
public:
    CRegisteredObjectBase() = default;
    CRegisteredObjectBase(const CRegisteredObjectBase&) = delete;
    CRegisteredObjectBase& operator=(const CRegisteredObjectBase&) = delete;
    // Leaves every registry that holds the object.
    virtual ~CRegisteredObjectBase();

    virtual const std::vector<std::type_index>& GetTypes() const { return m_types; }
    virtual const std::vector<std::type_index>& GetDependencies() const { return m_dependencies; }
    virtual void AddType(std::type_index type);
    virtual void AddDependency(std::type_index type);

private:
    friend class CObjectRegistry;
    std::vector<std::type_index> m_types;
    std::vector<std::type_index> m_dependencies;
    std::mutex m_mutex;
    std::vector<std::weak_ptr<CObjectRegistry>> m_registries;
};

class CObjectRegistry : public std::enable_shared_from_this<CObjectRegistry> {
public:
    // Registries are shared: objects keep a weak reference to the registries holding them.
    static std::shared_ptr<CObjectRegistry> Create();
    ~CObjectRegistry();

    // Adds the object under each of its types (in the order it declared them); an object
    // registered already is not added twice. False for a null object or one without types.
    bool Register(CRegisteredObjectBase* object);
    void Unregister(CRegisteredObjectBase* object);

    // The first object registered under the interface type, or null.
    template <class Interface>
    Interface* Find() const
    {
        return dynamic_cast<Interface*>(FindByType(std::type_index(typeid(Interface))));
    }
    CRegisteredObjectBase* FindByType(std::type_index type) const;
    // Every object registered under the type, in registration order.
    std::vector<CRegisteredObjectBase*> FindAllByType(std::type_index type) const;

private:
    CObjectRegistry() = default;
    struct Entry {
        std::type_index type;
        CRegisteredObjectBase* object;
    };
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

} // namespace ObjReg
