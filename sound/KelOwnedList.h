#pragma once
// Pointer lists never own their items; the classes that do delete them through this.

#include "core/KelPtrList.h"

template <class T> void KelDeleteEach(KelTypedPtrList<T>& list)
{
    KelTypedPtrListIterator<T> it(list);
    for (T* item = nullptr; it.Next(item);) {
        delete item;
    }
    list.RemoveAll();
}
