<?xml version="1.0" encoding="UTF-8"?>
<!-- The tracked sessions as comma-separated values, one line per session, grouped as the report is. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="text" encoding="UTF-8"/>
<xsl:template match="/Users">
<xsl:text>User,Case,Login date,Login time,Logout date,Logout time,Duration,Case type,Application,Client machine</xsl:text><xsl:text>&#13;&#10;</xsl:text>
<xsl:for-each select="User/Case"><xsl:call-template name="field"><xsl:with-param name="text" select="../UserName/Name"/></xsl:call-template><xsl:text>,</xsl:text><xsl:call-template name="field"><xsl:with-param name="text" select="Name"/></xsl:call-template><xsl:text>,</xsl:text><xsl:call-template name="times"/><xsl:text>&#13;&#10;</xsl:text></xsl:for-each>
</xsl:template>
<xsl:template match="/Cases">
<xsl:text>Case,User,Login date,Login time,Logout date,Logout time,Duration,Case type,Application,Client machine</xsl:text><xsl:text>&#13;&#10;</xsl:text>
<xsl:for-each select="Case/User"><xsl:call-template name="field"><xsl:with-param name="text" select="../CaseName/Name"/></xsl:call-template><xsl:text>,</xsl:text><xsl:call-template name="field"><xsl:with-param name="text" select="Name"/></xsl:call-template><xsl:text>,</xsl:text><xsl:call-template name="times"/><xsl:text>&#13;&#10;</xsl:text></xsl:for-each>
</xsl:template>
<xsl:template name="times"><xsl:call-template name="field"><xsl:with-param name="text" select="LoginDate"/></xsl:call-template><xsl:text>,</xsl:text><xsl:call-template name="field"><xsl:with-param name="text" select="LoginTime"/></xsl:call-template><xsl:text>,</xsl:text><xsl:call-template name="field"><xsl:with-param name="text" select="LogoutDate"/></xsl:call-template><xsl:text>,</xsl:text><xsl:call-template name="field"><xsl:with-param name="text" select="LogoutTime"/></xsl:call-template><xsl:text>,</xsl:text><xsl:call-template name="field"><xsl:with-param name="text" select="Duration"/></xsl:call-template><xsl:text>,</xsl:text><xsl:call-template name="field"><xsl:with-param name="text" select="CaseType"/></xsl:call-template><xsl:text>,</xsl:text><xsl:call-template name="field"><xsl:with-param name="text" select="Application"/></xsl:call-template><xsl:text>,</xsl:text><xsl:call-template name="field"><xsl:with-param name="text" select="ClientMachine"/></xsl:call-template></xsl:template>
<!-- One field between double quotes, a double quote inside doubled. -->
<xsl:template name="field">
<xsl:param name="text"/>
<xsl:text>"</xsl:text><xsl:call-template name="doubled"><xsl:with-param name="text" select="$text"/></xsl:call-template><xsl:text>"</xsl:text>
</xsl:template>
<xsl:template name="doubled">
<xsl:param name="text"/>
<xsl:choose>
<xsl:when test="contains($text, &apos;&quot;&apos;)"><xsl:value-of select="substring-before($text, &apos;&quot;&apos;)"/><xsl:text>""</xsl:text><xsl:call-template name="doubled"><xsl:with-param name="text" select="substring-after($text, &apos;&quot;&apos;)"/></xsl:call-template></xsl:when>
<xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
</xsl:choose>
</xsl:template>
</xsl:stylesheet>
