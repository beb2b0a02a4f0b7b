# Settings of the build. The defaults point at the stand-in service on loopback and are
# placeholders of the right form; a real build passes its own values with -D.
set(TOVIRA_WORKS_BASE_URL "http://127.0.0.1:8765" CACHE STRING "Works service base address")
set(TOVIRA_STATS_BASE_URL "http://127.0.0.1:8765" CACHE STRING "Statistics service base address")
set(TOVIRA_API_KEY "TOVIRADEVAPIKEY" CACHE STRING "Works service API key identifier (15 upper-case letters)")
set(TOVIRA_NONCE "tovrn" CACHE STRING "Works service nonce (5 lower-case letters)")
set(TOVIRA_API_SECRET "3f9c2a7be81d46c05a7e9b13c2d48f6a0b5e71c9" CACHE STRING "Works service API secret (40 hex digits)")
set(TOVIRA_STATS_PFID "5f1e2d3c4b5a69788796a5b4" CACHE STRING "Statistics platform id (24 hex digits)")
set(TOVIRA_STATS_SIGNING_CONSTANT "toviradevsigning" CACHE STRING "Statistics signing constant (16 lower-case letters)")
set(TOVIRA_DEMO_ACCOUNT "demo@tovira.dev" CACHE STRING "Sample account of the stand-in service")
set(TOVIRA_DEMO_PASSWORD "tovira-demo" CACHE STRING "Sample password of the stand-in service")
set(TOVIRA_REQUEST_TIMEOUT "60" CACHE STRING "Time-out of service requests, in seconds")
set(TOVIRA_MAX_BODY_BYTES "16777216" CACHE STRING "Largest answer body the URL loading accepts")
set(TOVIRA_DEVICE_MODEL "iPhone" CACHE STRING "Model text of the simulated device")
set(TOVIRA_SCREEN_WIDTH "375" CACHE STRING "Screen width of the simulated device, in points")
set(TOVIRA_SCREEN_HEIGHT "667" CACHE STRING "Screen height of the simulated device, in points")
set(TOVIRA_SCREEN_SCALE "2" CACHE STRING "Pixels per point of the simulated device")

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in
  ${CMAKE_BINARY_DIR}/generated/config/BuildSettings.h @ONLY)
