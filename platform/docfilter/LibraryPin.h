#pragma once
// Keeps a shared library that registers types with GObject loaded for the rest of the process.
// Our library may be unloaded after its last user and loaded again; GObject (never unloaded)
// keeps the types such a library registered, so unloading the library would leave the registry
// pointing at unmapped code and a second load would register its types twice.
namespace docfilter {

// Pins the library that holds the symbol; nothing when the symbol is in no shared library.
void PinLibraryOf(const void* symbol);

}  // namespace docfilter
