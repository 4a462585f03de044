// Empty polymorphic roots of persistent objects and of their visitors.
#pragma once

class typ_Object {
public:
    virtual ~typ_Object() = default;
};

class typ_Visitor {
public:
    virtual ~typ_Visitor() = default;
};
