#pragma once
// The IP-geolocation service's answer, under that service's own member names.
#include <string>

namespace protocol {

struct FindCountryResponseDTO {
    std::string status;  // "success" when the country was found
    std::string countryCode;

    template <class V>
    void Visit(V& v) {
        v("status", status);
        v("countryCode", countryCode);
    }
};

}  // namespace protocol
