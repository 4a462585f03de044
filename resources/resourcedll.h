// The class through which the program links qnres, the library of its user-interface resources.
#pragma once

// Empty and never used for anything but its existence: the program defines one static instance,
// so that the loader maps qnres, whose resource module then joins the chain, before any static
// object of the program is built. The library exports this class and nothing else.
class [[gnu::visibility("default")]] QN_ResourceDLL {
public:
    QN_ResourceDLL();
    QN_ResourceDLL(const QN_ResourceDLL& other);
    virtual ~QN_ResourceDLL();
    QN_ResourceDLL& operator=(const QN_ResourceDLL& other);
};
