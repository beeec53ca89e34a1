# Bullet's collision world only: no dynamics library is linked.
find_path(GW_BULLET_INCLUDE_DIR btBulletCollisionCommon.h PATH_SUFFIXES bullet REQUIRED)
find_library(GW_BULLET_COLLISION BulletCollision REQUIRED)
find_library(GW_BULLET_LINEARMATH LinearMath REQUIRED)
gw_library(gw_physics platform/physics gw_data ${GW_BULLET_COLLISION} ${GW_BULLET_LINEARMATH})
target_include_directories(gw_physics SYSTEM PUBLIC ${GW_BULLET_INCLUDE_DIR})
