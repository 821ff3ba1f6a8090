// pim/store/node_list.h: looking a record up by its oid in a list of one kind of node.
#pragma once

#include <cstdint>

#include "pimvale/containers.h"

// The position of the first node of LIST (every one a Node) whose dwOid is OID, or null.
template <typename Node>
void* FindNodeWithOid(const CkPtrList& list, uint32_t oid)
{
    for (void* pos = list.GetHeadPosition(); pos;) {
        void* here = pos;
        if (static_cast<const Node*>(list.GetNext(pos))->dwOid == oid)
            return here;
    }
    return nullptr;
}
