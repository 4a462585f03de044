// The handle template: a GUID and the owner that resolves it. Each owner family (persistent-object
// brokers, add-in factories, the add-in registry) provides its own specialization.
#pragma once

template <class Target, class Owner>
class chm_virtualproxy;
