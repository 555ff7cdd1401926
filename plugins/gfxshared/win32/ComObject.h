#pragma once
// What the Windows renderers do with the COM objects of DirectX: release one
// and forget it. Only ever from Release (not from a static destructor:
// FreeLibrary runs those under the loader's lock, where DirectX must not be
// called).

template <class Object> void ReleaseCom(Object*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}
