#pragma once

// The HTTP method of a request, from its method text compared case-sensitively.
enum class RestServerRequestMethod
{
    Post = 0,
    Get = 1,
    Put = 2,
    Patch = 3,
    Delete = 4,
    Other = 5
};
